// A list box: a list of text rows with at most one selected row, plain or
// sorted, shown or hidden. Rows live in a model, so tens of thousands of
// rows fill quickly.
//
// Two plain lists can share one model: each shows one column of it, and a
// row added to or removed from either is added to or removed from both, so
// line i of the one always belongs to line i of the other. The two may differ
// in length: the shorter one then ends where its own lines end, and the
// other's further lines stand alone.
#pragma once

#include <QAbstractTableModel>
#include <QListView>
#include <QStringList>
#include <vector>

namespace vplat {

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The list asks for an index per row whenever it lays its rows out: made
    // here without the general checks' further calls.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;

    // The model has as many rows as its longest column; a shorter column has
    // no text past its end.
    int rows() const { return rows_; }
    int columns() const { return int(columns_.size()); }
    int columnRows(int column) const { return int(columns_[size_t(column)].size()); }
    // The text of a row of a column (the row within the column).
    const QString& text(int row, int column) const;
    // The texts of a column in row order.
    const QStringList& texts(int column);
    int addColumn();
    // Puts these texts in place of one column; the other columns keep their
    // texts where the new column is as long, get empty texts where it is
    // longer and lose their rows where it is shorter. With an order (a model
    // of one column only), row r shows texts[order[r]].
    void resetColumn(int column, QStringList texts, std::vector<quint32> order = {});
    // Puts these columns in place of all, each as long as given (a missing
    // column is empty).
    void resetAll(std::vector<QStringList> newColumns);
    // Inserts a row: this column's text, an empty text in each other column
    // that reaches that far.
    void insert(int at, int column, const QString& text);
    // Removes a row from every column that reaches that far.
    void remove(int at);
    void set(int at, int column, const QString& text);

private:
    // Puts the texts of a column filled with an order in row order.
    void putInOrder();
    void countRows();
    std::vector<QStringList> columns_ = std::vector<QStringList>(1);
    int rows_ = 0;
    // While not empty: row r of the only column is columns_[0][order_[r]].
    // A sorted list filled at once keeps its texts so, and puts them in row
    // order only when they are asked for as a list or changed one by one.
    std::vector<quint32> order_;
};

class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr, bool sorted = false);
    // A plain list that shares the rows of another plain list: it shows a
    // column of its own in the other list's model.
    ListBox(QWidget* parent, ListBox* pairedWith);

    bool Sorted() const { return sorted_; }

    // Adds a row: at the end (or at `index`) of a plain list, at its sorted
    // place in a sorted list. Returns the index it got.
    int AddItem(const QString& text, int index = -1);
    // Adds many rows at once (the same places as AddItem one by one).
    void AddItems(const QStringList& texts);
    // Puts these rows in place of all rows (a sorted list sorts them).
    void ReplaceItems(const QStringList& texts);
    // Removes the row: from the paired list too.
    void RemoveItem(int index);
    // Empties the list: the paired list too.
    void Clear();
    int ListCount() const { return model_->columnRows(column_); }
    QString List(int index) const;
    void SetList(int index, const QString& text);
    const QStringList& Items() const { return model_->texts(column_); }

    // Paired lists: puts the two columns in place of all rows of this list
    // (the first) and its paired list (the second) at once; each gets
    // exactly the lines given.
    void ReplacePairs(const QStringList& mine, const QStringList& paired);

    // The selected row, or -1.
    int ListIndex() const;
    void SetListIndex(int index);
    int TopIndex() const;
    void SetTopIndex(int index);

    // How wide, in pixels, the rows are for sideways scrolling: the scroll bar
    // shows when this is wider than the list's room for rows, and scrolls
    // exactly to its end (0: no scroll bar; rows wider than the list are cut).
    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return extent_; }

    // Sort order of a sorted list: case-insensitive text order.
    static bool SortsBefore(const QString& a, const QString& b);
    // The texts in the order a sorted list keeps them: by SortsBefore, texts
    // that compare equal in the order given (as a stable sort gives them).
    static QStringList SortedRows(const QStringList& texts);
    // The same order as the places of the texts: row r is texts[order[r]].
    static std::vector<quint32> SortedOrder(const QStringList& texts);

signals:
    // The user picked a row with the mouse or the keyboard.
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setUp();
    // Rows of the shared model past the end of this list's own lines are
    // not shown.
    void hideRowsPastEnd(bool afterReset);
    ListModel* model_;
    bool rowsHidden_ = false;
    int column_ = 0;
    bool sorted_;
    int extent_ = 0;
};

}  // namespace vplat
