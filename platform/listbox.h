// A list box: a list of text rows with at most one selected row, plain or
// sorted, shown or hidden. Rows live in a model, so tens of thousands of
// rows fill quickly.
//
// Two plain lists can share one model: each shows one column of it, and a
// row added to or removed from either is added to or removed from both, so
// line i of the one always belongs to line i of the other.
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
    // As the table model's own, without asking the row and column counts
    // through virtual calls: the views ask it for every row they lay out.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;

    // One list of texts per column, all of the same length.
    std::vector<QStringList> columns = std::vector<QStringList>(1);
    int rows() const { return int(columns.front().size()); }
    int addColumn();
    // Puts these texts in place of one column; the other columns keep their
    // texts where the new column is as long, get empty texts where it is
    // longer and lose their rows where it is shorter.
    void resetColumn(int column, QStringList texts);
    // Puts these columns in place of all (missing texts are empty).
    void resetAll(std::vector<QStringList> newColumns);
    // Inserts a row: this column's text, empty texts in the others.
    void insert(int at, int column, const QString& text);
    void remove(int at);
    void set(int at, int column, const QString& text);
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
    int ListCount() const { return model_->rows(); }
    QString List(int index) const;
    void SetList(int index, const QString& text);
    const QStringList& Items() const { return model_->columns[size_t(column_)]; }

    // Paired lists: puts the two columns in place of all rows of this list
    // (the first) and its paired list (the second) at once; the shorter one
    // gets empty texts.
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

signals:
    // The user picked a row with the mouse or the keyboard.
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setUp();
    ListModel* model_;
    int column_ = 0;
    bool sorted_;
    int extent_ = 0;
};

}  // namespace vplat
