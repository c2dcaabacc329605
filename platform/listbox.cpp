#include "platform/listbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace vplat {

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows.size()) return {};
    if (role == Qt::DisplayRole) return rows.at(index.row());
    return {};
}

void ListModel::reset(QStringList newRows) {
    beginResetModel();
    rows = std::move(newRows);
    endResetModel();
}

void ListModel::insert(int at, const QString& text) {
    beginInsertRows({}, at, at);
    rows.insert(at, text);
    endInsertRows();
}

void ListModel::remove(int at) {
    beginRemoveRows({}, at, at);
    rows.removeAt(at);
    endRemoveRows();
}

void ListModel::set(int at, const QString& text) {
    rows[at] = text;
    const QModelIndex i = index(at);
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
    setModel(model_);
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
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

int ListBox::AddItem(const QString& text, int index) {
    int at;
    if (sorted_) {
        const auto& r = model_->rows;
        at = int(std::upper_bound(r.begin(), r.end(), text, SortsBefore) - r.begin());
    } else {
        at = (index < 0 || index > ListCount()) ? ListCount() : index;
    }
    model_->insert(at, text);
    return at;
}

void ListBox::AddItems(const QStringList& texts) {
    if (texts.isEmpty()) return;
    QStringList all = model_->rows;
    all.reserve(all.size() + texts.size());
    if (sorted_) {
        QStringList add = texts;
        std::stable_sort(add.begin(), add.end(), SortsBefore);
        QStringList merged;
        merged.reserve(all.size() + add.size());
        std::merge(all.begin(), all.end(), add.begin(), add.end(), std::back_inserter(merged),
                   SortsBefore);
        model_->reset(std::move(merged));
    } else {
        all += texts;
        model_->reset(std::move(all));
    }
}

void ListBox::ReplaceItems(const QStringList& texts) {
    if (!sorted_) {
        model_->reset(texts);
        return;
    }
    QStringList rows = texts;
    std::stable_sort(rows.begin(), rows.end(), SortsBefore);
    model_->reset(std::move(rows));
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) return;
    model_->remove(index);
}

void ListBox::Clear() { model_->reset({}); }

QString ListBox::List(int index) const {
    if (index < 0 || index >= ListCount()) return {};
    return model_->rows.at(index);
}

void ListBox::SetList(int index, const QString& text) {
    if (index < 0 || index >= ListCount()) return;
    model_->set(index, text);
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
    const QModelIndex i = model_->index(index);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

int ListBox::TopIndex() const {
    if (ListCount() == 0) return 0;
    const QModelIndex i = indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

void ListBox::SetTopIndex(int index) {
    if (index < 0 || index >= ListCount()) return;
    scrollTo(model_->index(index), QAbstractItemView::PositionAtTop);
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
