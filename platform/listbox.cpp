#include "platform/listbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace vplat {

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows();
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows() || index.column() >= int(columns.size())) return {};
    if (role == Qt::DisplayRole) return columns[size_t(index.column())].at(index.row());
    return {};
}

QModelIndex ListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rows() || column >= int(columns.size())) return {};
    return createIndex(row, column);
}

int ListModel::addColumn() {
    const int c = int(columns.size());
    beginInsertColumns({}, c, c);
    columns.emplace_back();
    for (int i = 0; i < rows(); ++i) columns.back().append(QString());
    endInsertColumns();
    return c;
}

namespace {
void fitLength(QStringList& column, qsizetype n) {
    if (column.size() > n) column.resize(n);
    while (column.size() < n) column.append(QString());
}
}  // namespace

void ListModel::resetColumn(int column, QStringList texts) {
    beginResetModel();
    const qsizetype n = texts.size();
    columns[size_t(column)] = std::move(texts);
    for (QStringList& c : columns) fitLength(c, n);
    endResetModel();
}

void ListModel::resetAll(std::vector<QStringList> newColumns) {
    beginResetModel();
    qsizetype n = 0;
    for (const QStringList& c : newColumns) n = std::max(n, c.size());
    newColumns.resize(columns.size());
    for (QStringList& c : newColumns) fitLength(c, n);
    columns = std::move(newColumns);
    endResetModel();
}

void ListModel::insert(int at, int column, const QString& text) {
    beginInsertRows({}, at, at);
    for (size_t c = 0; c < columns.size(); ++c)
        columns[c].insert(at, int(c) == column ? text : QString());
    endInsertRows();
}

void ListModel::remove(int at) {
    beginRemoveRows({}, at, at);
    for (QStringList& c : columns) c.removeAt(at);
    endRemoveRows();
}

void ListModel::set(int at, int column, const QString& text) {
    columns[size_t(column)][at] = text;
    const QModelIndex i = index(at, column);
    emit dataChanged(i, i);
}

namespace {
// Rows a few pixels taller than the font, so accented capitals are not cut,
// and exactly as wide as the list's horizontal extent: the list's contents
// are then that wide, so the sideways scroll bar shows exactly when the
// extent is wider than the rows' room and reaches exactly to its end. Rows
// narrower than the list still fill it.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        Q_UNUSED(index);
        return QSize(list_->HorizontalExtent(), option.fontMetrics.height() + 3);
    }

private:
    const ListBox* list_;
};
}  // namespace

ListBox::ListBox(QWidget* parent, bool sorted)
    : QListView(parent), model_(new ListModel(this)), sorted_(sorted) {
    setUp();
}

ListBox::ListBox(QWidget* parent, ListBox* pairedWith)
    : QListView(parent), model_(pairedWith->model_), sorted_(false) {
    Q_ASSERT(!pairedWith->Sorted());
    column_ = model_->addColumn();
    setUp();
}

void ListBox::setUp() {
    setModel(model_);
    setModelColumn(column_);
    setItemDelegate(new RowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
}

bool ListBox::SortsBefore(const QString& a, const QString& b) {
    // Where two rows hold the same characters they fold alike: the
    // comparison starts where they first differ (with the first half of a
    // surrogate pair that differs only in its second half).
    qsizetype at = std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend()).first - a.cbegin();
    if (at < a.size() && at < b.size()) {
        // Two ASCII characters that differ also folded decide at once.
        const auto folded = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        const char16_t x = a[at].unicode(), y = b[at].unicode();
        if (x < 0x80 && y < 0x80 && folded(x) != folded(y)) return folded(x) < folded(y);
    }
    if (at > 0 && a[at - 1].isHighSurrogate()) --at;
    return QStringView(a).sliced(at).compare(QStringView(b).sliced(at), Qt::CaseInsensitive) < 0;
}

int ListBox::AddItem(const QString& text, int index) {
    int at;
    if (sorted_) {
        const auto& r = Items();
        at = int(std::upper_bound(r.begin(), r.end(), text, SortsBefore) - r.begin());
    } else {
        at = (index < 0 || index > ListCount()) ? ListCount() : index;
    }
    model_->insert(at, column_, text);
    return at;
}

void ListBox::AddItems(const QStringList& texts) {
    if (texts.isEmpty()) return;
    QStringList all = Items();
    all.reserve(all.size() + texts.size());
    if (sorted_) {
        QStringList add = texts;
        if (!std::is_sorted(add.begin(), add.end(), SortsBefore)) std::stable_sort(add.begin(), add.end(), SortsBefore);
        QStringList merged;
        merged.reserve(all.size() + add.size());
        std::merge(all.begin(), all.end(), add.begin(), add.end(), std::back_inserter(merged),
                   SortsBefore);
        model_->resetColumn(column_, std::move(merged));
    } else {
        all += texts;
        model_->resetColumn(column_, std::move(all));
    }
}

void ListBox::ReplaceItems(const QStringList& texts) {
    if (!sorted_) {
        model_->resetColumn(column_, texts);
        return;
    }
    // Rows that come in their order (a key read and sorted by its program)
    // are taken as they are.
    if (std::is_sorted(texts.begin(), texts.end(), SortsBefore)) {
        model_->resetColumn(column_, texts);
        return;
    }
    QStringList rows = texts;
    std::stable_sort(rows.begin(), rows.end(), SortsBefore);
    model_->resetColumn(column_, std::move(rows));
}

void ListBox::ReplacePairs(const QStringList& mine, const QStringList& paired) {
    std::vector<QStringList> columns(model_->columns.size());
    columns[size_t(column_)] = mine;
    if (columns.size() > 1) columns[column_ == 0 ? 1 : 0] = paired;
    model_->resetAll(std::move(columns));
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) return;
    model_->remove(index);
}

void ListBox::Clear() { model_->resetAll({}); }

QString ListBox::List(int index) const {
    if (index < 0 || index >= ListCount()) return {};
    return Items().at(index);
}

void ListBox::SetList(int index, const QString& text) {
    if (index < 0 || index >= ListCount()) return;
    model_->set(index, column_, text);
}

int ListBox::ListIndex() const {
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void ListBox::SetListIndex(int index) {
    if (index < 0 || index >= ListCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = model_->index(index, column_);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

int ListBox::TopIndex() const {
    if (ListCount() == 0) return 0;
    const QModelIndex i = indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

void ListBox::SetTopIndex(int index) {
    if (index < 0 || index >= ListCount()) return;
    scrollTo(model_->index(index, column_), QAbstractItemView::PositionAtTop);
}

void ListBox::SetHorizontalExtent(int pixels) {
    pixels = std::max(0, pixels);
    if (pixels == extent_) return;
    extent_ = pixels;
    // The rows take the new width at the next layout.
    scheduleDelayedItemsLayout();
}

void ListBox::mouseReleaseEvent(QMouseEvent* e) {
    QListView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid()) emit Click();
}

void ListBox::keyPressEvent(QKeyEvent* e) {
    const int before = ListIndex();
    QListView::keyPressEvent(e);
    if (ListIndex() != before && ListIndex() >= 0) emit Click();
}

}  // namespace vplat
