#include "platform/listbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <limits>

namespace vplat {

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows();
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columns() || index.row() >= columnRows(index.column())) return {};
    if (role == Qt::DisplayRole) {
        // A copy of its own: the view and its style keep the texts they were
        // given last, and a row that shares a block of rows (a key's rows,
        // see TextBlockWriter) would keep the whole block.
        const QString& t = text(index.row(), index.column());
        return QString(t.constData(), t.size());
    }
    return {};
}

QModelIndex ListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rows_ || column < 0 || column >= columns()) return {};
    return createIndex(row, column);
}

void ListModel::countRows() {
    qsizetype n = 0;
    for (const QStringList& c : columns_) n = std::max(n, c.size());
    rows_ = int(n);
}

const QString& ListModel::text(int row, int column) const {
    const QStringList& c = columns_[size_t(column)];
    return order_.empty() ? c.at(row) : c.at(qsizetype(order_[size_t(row)]));
}

const QStringList& ListModel::texts(int column) {
    putInOrder();
    return columns_[size_t(column)];
}

void ListModel::putInOrder() {
    if (order_.empty()) return;
    QStringList& c = columns_.front();
    QStringList inOrder;
    inOrder.reserve(c.size());
    for (const quint32 i : order_) inOrder.append(c.at(qsizetype(i)));
    c = std::move(inOrder);
    order_.clear();
}

int ListModel::addColumn() {
    putInOrder();
    const int c = columns();
    beginInsertColumns({}, c, c);
    columns_.emplace_back();
    for (int i = 0; i < rows(); ++i) columns_.back().append(QString());
    countRows();
    endInsertColumns();
    return c;
}

namespace {
void fitLength(QStringList& column, qsizetype n) {
    if (column.size() > n) column.resize(n);
    while (column.size() < n) column.append(QString());
}
}  // namespace

void ListModel::resetColumn(int column, QStringList texts, std::vector<quint32> order) {
    Q_ASSERT(order.empty() || (columns() == 1 && order.size() == size_t(texts.size())));
    beginResetModel();
    const qsizetype n = texts.size();
    columns_[size_t(column)] = std::move(texts);
    order_ = std::move(order);
    for (QStringList& c : columns_) fitLength(c, n);
    countRows();
    endResetModel();
}

void ListModel::resetAll(std::vector<QStringList> newColumns) {
    beginResetModel();
    newColumns.resize(columns_.size());
    columns_ = std::move(newColumns);
    order_.clear();
    countRows();
    endResetModel();
}

// The longest column always takes part, so the model gains or loses exactly
// one row.
void ListModel::insert(int at, int column, const QString& text) {
    putInOrder();
    beginInsertRows({}, at, at);
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (int(c) == column)
            columns_[c].insert(at, text);
        else if (at <= columns_[c].size())
            columns_[c].insert(at, QString());
    }
    countRows();
    endInsertRows();
}

void ListModel::remove(int at) {
    if (at < 0 || at >= rows()) return;
    putInOrder();
    beginRemoveRows({}, at, at);
    for (QStringList& c : columns_)
        if (at < c.size()) c.removeAt(at);
    countRows();
    endRemoveRows();
}

void ListModel::set(int at, int column, const QString& text) {
    if (at < 0 || at >= columnRows(column)) return;
    putInOrder();
    columns_[size_t(column)][at] = text;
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
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { hideRowsPastEnd(true); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { hideRowsPastEnd(false); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { hideRowsPastEnd(false); });
}

void ListBox::hideRowsPastEnd(bool afterReset) {
    const int own = ListCount();
    const int all = model_->rows();
    if (afterReset) {
        // A reset shows every row again.
        rowsHidden_ = false;
    } else if (rowsHidden_) {
        // Rows came or went: this list's own rows show again.
        for (int r = 0; r < own; ++r)
            if (isRowHidden(r)) setRowHidden(r, false);
    }
    for (int r = own; r < all; ++r) setRowHidden(r, true);
    rowsHidden_ = own < all;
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

namespace {

// SortsBefore, quicker where both texts are ASCII up to where they differ:
// there the case-insensitive comparison compares the characters with A to Z
// read as a to z, and a text that is the start of the other comes first.
bool SortsBeforeQuickly(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = x[i].unicode();
        char16_t d = y[i].unicode();
        if (c >= 0x80 || d >= 0x80) return ListBox::SortsBefore(a, b);
        if (c >= u'A' && c <= u'Z') c = char16_t(c + (u'a' - u'A'));
        if (d >= u'A' && d <= u'Z') d = char16_t(d + (u'a' - u'A'));
        if (c != d) return c < d;
    }
    return a.size() < b.size();
}

int BitsFor(quint64 largest) {
    int bits = 0;
    while (bits < 64 && (largest >> bits) != 0) ++bits;
    return bits;
}

quint64 ShiftedLeft(quint64 v, int bits) { return bits >= 64 ? 0 : v << bits; }

// One number per text that orders as SortsBefore orders the texts, with the
// text's place in its lowest bits so that equal texts keep their order: made
// when every text is printable ASCII and the numbers fit in 64 bits, as
// they do for odds texts (blanks, then a number). In such texts:
// - the case-insensitive comparison compares the characters with A to Z
//   read as a to z;
// - a blank among the leading ones sorts before every other character, so
//   more leading blanks come first, and a text of blanks only comes before
//   every text with more, the shorter first;
// - after the leading blanks the characters compare one by one, and a text
//   that is the start of another comes first.
// So the number holds: a field for the leading blanks (for a text of blanks
// only: its length; else above every such length, less for more blanks),
// then the characters after the blanks, each as its rank among the
// characters in use (1 for the lowest), left-aligned with 0 after the end,
// then the place.
bool CompactKeys(const QStringList& texts, std::vector<quint64>& keys) {
    const qsizetype n = texts.size();
    // One look at each text: its leading blanks, and the characters after
    // them (folded) one after the other in `rest`; -1 blanks for a text of
    // blanks only, whose length stands in `restLength`.
    struct Shape {
        qsizetype blanks;
        qsizetype restLength;
    };
    std::vector<Shape> shapes(static_cast<size_t>(n));
    std::vector<quint8> rest;
    rest.reserve(size_t(n) * 12);
    std::array<bool, 128> used{};
    qsizetype longestBlanksOnly = -1, mostBlanks = 0, fewestBlanks = -1, longestRest = 0;
    for (qsizetype p = 0; p < n; ++p) {
        const QString& t = texts.at(p);
        const QChar* d = t.constData();
        qsizetype blanks = 0;
        while (blanks < t.size() && d[blanks] == u' ') ++blanks;
        if (blanks == t.size()) {
            longestBlanksOnly = std::max(longestBlanksOnly, blanks);
            shapes[size_t(p)] = {-1, blanks};
            continue;
        }
        const qsizetype length = t.size() - blanks;
        if (length > 64) return false;
        mostBlanks = std::max(mostBlanks, blanks);
        fewestBlanks = fewestBlanks < 0 ? blanks : std::min(fewestBlanks, blanks);
        longestRest = std::max(longestRest, length);
        shapes[size_t(p)] = {blanks, length};
        for (qsizetype i = blanks; i < t.size(); ++i) {
            char16_t c = d[i].unicode();
            if (c < 0x20 || c > 0x7E) return false;
            if (c >= u'A' && c <= u'Z') c = char16_t(c + (u'a' - u'A'));
            used[c] = true;
            rest.push_back(quint8(c));
        }
    }
    std::array<quint64, 128> rank{};
    quint64 ranks = 0;
    for (size_t c = 0; c < used.size(); ++c)
        if (used[c]) rank[c] = ++ranks;
    const quint64 blanksBase = quint64(longestBlanksOnly + 1);
    const quint64 largestField = fewestBlanks < 0 ? quint64(std::max<qsizetype>(longestBlanksOnly, 0))
                                                  : blanksBase + quint64(mostBlanks - fewestBlanks);
    const int fieldBits = BitsFor(largestField);
    const int charBits = BitsFor(ranks);
    const int restBits = int(longestRest) * charBits;
    const int placeBits = BitsFor(quint64(std::max<qsizetype>(n - 1, 0)));
    if (fieldBits + restBits + placeBits > 64) return false;

    keys.resize(size_t(n));
    const quint8* r = rest.data();
    for (qsizetype p = 0; p < n; ++p) {
        const Shape& shape = shapes[size_t(p)];
        quint64 field = 0;
        quint64 chars = 0;
        if (shape.blanks < 0) {
            field = quint64(shape.restLength);
        } else {
            field = blanksBase + quint64(mostBlanks - shape.blanks);
            for (qsizetype i = 0; i < shape.restLength; ++i) chars = ShiftedLeft(chars, charBits) | rank[*r++];
            chars = ShiftedLeft(chars, int(longestRest - shape.restLength) * charBits);
        }
        keys[size_t(p)] = ShiftedLeft(ShiftedLeft(field, restBits) | chars, placeBits) | quint64(p);
    }
    return true;
}

// Sorts the numbers: a radix sort, least significant byte first, leaving
// out the bytes that are the same in every number.
void SortNumbers(std::vector<quint64>& keys) {
    if (keys.size() < 64) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::array<std::array<quint32, 256>, 8> counts{};
    for (const quint64 k : keys)
        for (int b = 0; b < 8; ++b) ++counts[size_t(b)][(k >> (8 * b)) & 0xFF];
    std::vector<quint64> other(keys.size());
    for (int b = 0; b < 8; ++b) {
        std::array<quint32, 256>& c = counts[size_t(b)];
        if (c[(keys.front() >> (8 * b)) & 0xFF] == keys.size()) continue;
        quint32 at = 0;
        for (quint32& count : c) {
            const quint32 here = count;
            count = at;
            at += here;
        }
        for (const quint64 k : keys) other[c[(k >> (8 * b)) & 0xFF]++] = k;
        keys.swap(other);
    }
}

}  // namespace

std::vector<quint32> ListBox::SortedOrder(const QStringList& texts) {
    const size_t n = size_t(texts.size());
    std::vector<quint32> order(n);
    // Texts that all have a number sort by their numbers: the same order as
    // a stable sort by SortsBefore, at a fraction of its cost.
    std::vector<quint64> keys;
    if (n <= std::numeric_limits<quint32>::max() && CompactKeys(texts, keys)) {
        SortNumbers(keys);
        const quint64 place = (quint64(1) << BitsFor(quint64(std::max<size_t>(n, 1) - 1))) - 1;
        for (size_t i = 0; i < n; ++i) order[i] = quint32(keys[i] & place);
        return order;
    }
    for (size_t i = 0; i < n; ++i) order[i] = quint32(i);
    std::stable_sort(order.begin(), order.end(), [&texts](quint32 a, quint32 b) {
        return SortsBeforeQuickly(texts.at(qsizetype(a)), texts.at(qsizetype(b)));
    });
    return order;
}

QStringList ListBox::SortedRows(const QStringList& texts) {
    QStringList rows;
    rows.reserve(texts.size());
    for (const quint32 i : SortedOrder(texts)) rows.append(texts.at(qsizetype(i)));
    return rows;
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
    if (ListCount() == 0) {
        ReplaceItems(texts);
        return;
    }
    QStringList all = Items();
    all.reserve(all.size() + texts.size());
    all += texts;
    // The rows there are, already in order, come before equal new ones, as
    // they do when the new ones are added one by one.
    ReplaceItems(all);
}

void ListBox::ReplaceItems(const QStringList& texts) {
    // Rows that come in their order (a key read and sorted by its program)
    // are taken as they are.
    if (sorted_ && !std::is_sorted(texts.begin(), texts.end(), SortsBefore)) {
        model_->resetColumn(column_, texts, SortedOrder(texts));
    } else {
        model_->resetColumn(column_, texts);
    }
}

void ListBox::ReplacePairs(const QStringList& mine, const QStringList& paired) {
    std::vector<QStringList> columns(size_t(model_->columns()));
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
    return model_->text(index, column_);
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
