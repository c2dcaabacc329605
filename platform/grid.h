// A grid of text cells with one fixed header row (row 0) and one fixed
// column (column 0). Cells carry a text and optionally a picture; the grid
// has a current cell and a selected range of cells. Sizes are in twips.
#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QTableView>
#include <vector>

namespace vplat {

enum class GridAlign { Left = 0, Right = 1, Center = 2 };

class Grid;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(Grid* grid);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void cellChanged(int row, int col);
    void resetAll();

private:
    Grid* grid_;
};

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr, int rows = 2, int cols = 2);

    int Rows() const { return rows_; }
    void SetRows(int rows);
    int Cols() const { return cols_; }
    void SetCols(int cols);

    // Current cell.
    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);
    QString Text() const { return TextMatrix(row_, col_); }
    void SetText(const QString& text) { SetTextMatrix(row_, col_, text); }

    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);

    // Cell pictures (current cell and by position). A null pixmap removes it.
    bool HasPicture() const { return HasCellPicture(row_, col_); }
    void SetPicture(const QPixmap& pic) { SetCellPicture(row_, col_, pic); }
    void RemovePicture() { SetCellPicture(row_, col_, QPixmap()); }
    bool HasCellPicture(int row, int col) const;
    QPixmap CellPicture(int row, int col) const;
    void SetCellPicture(int row, int col, const QPixmap& pic);

    // Removes text and picture of every cell in the given block.
    void ClearCells(int firstRow, int lastRow, int firstCol, int lastCol);

    int ColWidth(int col) const;           // twips
    void SetColWidth(int col, int twips);
    int RowHeight(int row) const;          // twips
    void SetRowHeight(int row, int twips);
    GridAlign ColAlignment(int col) const;   // cells below the header row
    void SetColAlignment(int col, GridAlign a);
    GridAlign FixedAlignment(int col) const; // the column's fixed cells
    void SetFixedAlignment(int col, GridAlign a);

    int TopRow() const;
    void SetTopRow(int row);
    void Refresh() { viewport()->update(); }

    // Selected block; a plain click selects the clicked cell, a click on
    // the fixed column selects the whole row, one on the header row the
    // whole column.
    int SelStartRow() const { return selStartRow_; }
    int SelEndRow() const { return selEndRow_; }
    int SelStartCol() const { return selStartCol_; }
    int SelEndCol() const { return selEndCol_; }
    void Select(int row1, int col1, int row2, int col2);

    // Simulated user clicks, as the mouse gives them (tests and keyboard use).
    void ClickCell(int row, int col);
    // The cell of the last click, headings included (row 0 or column 0).
    int ClickedRow() const { return clickedRow_; }
    int ClickedCol() const { return clickedCol_; }

    static constexpr int kDefaultColWidth = 540;
    static constexpr int kDefaultRowHeight = 240;

signals:
    void Click();
    void DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridModel;
    int idx(int r, int c) const { return r * cols_ + c; }
    bool valid(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }
    void resizeStorage(int rows, int cols);
    void applySizes();
    void showSelection();

    GridModel* model_;
    int rows_ = 0, cols_ = 0;
    int row_ = 1, col_ = 1;
    int selStartRow_ = 1, selEndRow_ = 1, selStartCol_ = 1, selEndCol_ = 1;
    int clickedRow_ = -1, clickedCol_ = -1;
    std::vector<QString> text_;
    std::vector<QPixmap> pics_;
    std::vector<int> colWidth_, rowHeight_;
    std::vector<GridAlign> colAlign_, fixedAlign_;
    QWidget* corner_ = nullptr;
};

}  // namespace vplat
