// A list box: a list of text rows with at most one selected row, plain or
// sorted, shown or hidden. Rows live in a model, so tens of thousands of
// rows fill quickly.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

namespace vplat {

class ListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    QStringList rows;
    void reset(QStringList newRows);
    void insert(int at, const QString& text);
    void remove(int at);
    void set(int at, const QString& text);
};

class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr, bool sorted = false);

    bool Sorted() const { return sorted_; }

    // Adds a row: at the end (or at `index`) of a plain list, at its sorted
    // place in a sorted list. Returns the index it got.
    int AddItem(const QString& text, int index = -1);
    // Adds many rows at once (the same places as AddItem one by one).
    void AddItems(const QStringList& texts);
    // Puts these rows in place of all rows (a sorted list sorts them).
    void ReplaceItems(const QStringList& texts);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return int(model_->rows.size()); }
    QString List(int index) const;
    void SetList(int index, const QString& text);
    const QStringList& Items() const { return model_->rows; }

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
    ListModel* model_;
    bool sorted_;
    int extent_ = 0;
};

}  // namespace vplat
