/*
 * Shows a grid whose row 0 and column 0 stay fixed by keeping the cells in flat row-by-row arrays
 * and handing Qt's table view just the cells below and right of them. Grid coordinates therefore
 * run one ahead of model ones: cell (3, 2) is model index (2, 1). Row 0 and column 0 go through
 * the two headers, cell (0, 0) through the table's corner button. Cell setters write the arrays
 * first and then announce the change, so that the view reads it back through GridModel. Clicks on
 * body and headers meet in ClickCell.
 */
#include "platform/grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/twips.h"

namespace vplat {

namespace {
Qt::Alignment toQt(GridAlign a) {
    switch (a) {
        case GridAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
        case GridAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
        case GridAlign::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Draws a cell's picture at its left edge and the text over the rest.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QPixmap pic = index.data(Qt::DecorationRole).value<QPixmap>();
        const QString text = opt.text;
        // Emptied before the style draws, or text and picture would appear twice.
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        // Background, selection and focus as usual; picture and text are ours.
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        QRect textRect = option.rect.adjusted(2, 0, -2, 0);
        if (!pic.isNull()) {
            const QRect r = option.rect;
            QSize s = pic.size();
            // A picture taller than its row shrinks in proportion: 32 by 32 in a cell 60 wide and
            // 16 high becomes 16 by 16.
            if (s.height() > r.height()) s.scale(r.width(), r.height(), Qt::KeepAspectRatio);
            // A picture 16 by 16 in a row 20 high starts 2 pixels down, and the text then starts
            // 18 pixels from the cell's left edge.
            p->drawPixmap(QRect(r.left() + 1, r.top() + (r.height() - s.height()) / 2, s.width(), s.height()), pic);
            textRect.setLeft(r.left() + 1 + s.width() + 1);
        }
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                         : QPalette::Text));
        p->drawText(textRect, int(opt.displayAlignment), text);
        p->restore();
    }
};
}  // namespace

GridModel::GridModel(Grid* grid) : QAbstractTableModel(grid), grid_(grid) {}

// A valid parent is a cell, and cells have no children. The fixed row is left out, so 5 grid rows
// give 4.
int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, grid_->rows_ - 1);
}
int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, grid_->cols_ - 1);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row() + 1, c = index.column() + 1;
    switch (role) {
        case Qt::DisplayRole: return grid_->text_[grid_->idx(r, c)];
        case Qt::DecorationRole: {
            const QPixmap& p = grid_->pics_[grid_->idx(r, c)];
            return p.isNull() ? QVariant() : QVariant(p);
        }
        case Qt::TextAlignmentRole: return QVariant::fromValue(toQt(grid_->colAlign_[c]));
        default: return {};
    }
}

// Horizontal section 2 is cell (0, 3), vertical section 2 is cell (3, 0). Alignment follows the
// cell's column, so the row headings share fixedAlign_[0].
QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    const int r = o == Qt::Horizontal ? 0 : section + 1;
    const int c = o == Qt::Horizontal ? section + 1 : 0;
    if (!grid_->valid(r, c)) return {};
    switch (role) {
        case Qt::DisplayRole: return grid_->text_[grid_->idx(r, c)];
        case Qt::TextAlignmentRole: return QVariant::fromValue(toQt(grid_->fixedAlign_[c]));
        default: return {};
    }
}

// Runs after the array is written, since the view reads the cell again in answer. The corner has
// neither model index nor header section and is repainted directly.
void GridModel::cellChanged(int row, int col) {
    if (row == 0 && col == 0) {
        if (grid_->corner_) grid_->corner_->update();
    } else if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    } else if (col == 0) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    } else {
        const QModelIndex i = index(row - 1, col - 1);
        emit dataChanged(i, i);
    }
}

// Called once the arrays have their new size. The view drops its current index and selection here,
// while row_ and col_ live on in the Grid.
void GridModel::resetAll() {
    beginResetModel();
    endResetModel();
}

Grid::Grid(QWidget* parent, int rows, int cols) : QTableView(parent), model_(new GridModel(this)) {
    // The storage must exist before setModel, which makes the view ask for its counts; applySizes
    // in turn needs the sections setModel creates.
    resizeStorage(rows, cols);
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    // Turns off Qt's own mouse selection, so highlighted blocks come from Select and
    // setCurrentIndex leaves them standing.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Moving the current cell from the program does not scroll the grid.
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Qt has no accessor for the corner button, so it is found by its base class; its users check
    // for null.
    corner_ = findChild<QAbstractButton*>();
    if (corner_) corner_->installEventFilter(this);
    applySizes();

    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        ClickCell(i.row() + 1, i.column() + 1);
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex&) { emit DblClick(); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ClickCell(section + 1, 0); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ClickCell(0, section + 1); });
}

// Keeps the cells that fit both sizes; new ones start empty, with default sizes. A count below 1
// becomes 1, so cell (0, 0) always exists.
void Grid::resizeStorage(int rows, int cols) {
    rows = std::max(1, rows);
    cols = std::max(1, cols);
    std::vector<QString> text(size_t(rows) * cols);
    std::vector<QPixmap> pics(size_t(rows) * cols);
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c) {
            // idx still multiplies by the old cols_, so rows_ and cols_ may change only after this
            // copy: growing from 2 to 3 columns moves cell (1, 0) from place 2 to place 3.
            text[size_t(r) * cols + c] = std::move(text_[idx(r, c)]);
            pics[size_t(r) * cols + c] = std::move(pics_[idx(r, c)]);
        }
    text_ = std::move(text);
    pics_ = std::move(pics);
    colWidth_.resize(cols, kDefaultColWidth);
    colAlign_.resize(cols, GridAlign::Left);
    fixedAlign_.resize(cols, GridAlign::Left);
    rowHeight_.resize(rows, kDefaultRowHeight);
    rows_ = rows;
    cols_ = cols;
    // Shrinking pulls the current cell inside, onto row 0 if only that is left; growing again does
    // not move it back.
    row_ = std::min(row_, rows_ - 1);
    col_ = std::min(col_, cols_ - 1);
}

void Grid::SetRows(int rows) {
    resizeStorage(rows, cols_);
    model_->resetAll();
    applySizes();
}

void Grid::SetCols(int cols) {
    resizeStorage(rows_, cols);
    model_->resetAll();
    applySizes();
}

void Grid::applySizes() {
    verticalHeader()->setFixedWidth(Px(colWidth_[0]));
    horizontalHeader()->setFixedHeight(Px(rowHeight_[0]));
    for (int c = 1; c < cols_; ++c) horizontalHeader()->resizeSection(c - 1, Px(colWidth_[c]));
    // If the body rows share one height, a single default size serves them all and saves a resize
    // per row. Row 0 does not count here.
    bool uniform = true;
    for (int r = 2; r < rows_ && uniform; ++r) uniform = rowHeight_[r] == rowHeight_[1];
    if (uniform && rows_ > 1) {
        verticalHeader()->setDefaultSectionSize(Px(rowHeight_[1]));
        verticalHeader()->reset();
    } else {
        for (int r = 1; r < rows_; ++r) verticalHeader()->resizeSection(r - 1, Px(rowHeight_[r]));
    }
}

// Rows out of range are ignored. With the current cell in row 0 or column 0 the view keeps its
// earlier index, as the model has none for fixed cells.
void Grid::SetRow(int row) {
    if (row < 0 || row >= rows_) return;
    row_ = row;
    if (row_ > 0 && col_ > 0) setCurrentIndex(model_->index(row_ - 1, col_ - 1));
}

void Grid::SetCol(int col) {
    if (col < 0 || col >= cols_) return;
    col_ = col;
    if (row_ > 0 && col_ > 0) setCurrentIndex(model_->index(row_ - 1, col_ - 1));
}

QString Grid::TextMatrix(int row, int col) const {
    return valid(row, col) ? text_[idx(row, col)] : QString();
}

void Grid::SetTextMatrix(int row, int col, const QString& text) {
    if (!valid(row, col)) return;
    text_[idx(row, col)] = text;
    model_->cellChanged(row, col);
}

bool Grid::HasCellPicture(int row, int col) const {
    return valid(row, col) && !pics_[idx(row, col)].isNull();
}

QPixmap Grid::CellPicture(int row, int col) const {
    return valid(row, col) ? pics_[idx(row, col)] : QPixmap();
}

void Grid::SetCellPicture(int row, int col, const QPixmap& pic) {
    if (!valid(row, col)) return;
    pics_[idx(row, col)] = pic;
    model_->cellChanged(row, col);
}

// Both ends are inclusive and clipped to the grid; a block whose last row or column comes before
// its first clears nothing.
void Grid::ClearCells(int firstRow, int lastRow, int firstCol, int lastCol) {
    firstRow = std::max(0, firstRow);
    firstCol = std::max(0, firstCol);
    lastRow = std::min(rows_ - 1, lastRow);
    lastCol = std::min(cols_ - 1, lastCol);
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c) {
            text_[idx(r, c)].clear();
            pics_[idx(r, c)] = QPixmap();
        }
    if (firstRow == 0 || firstCol == 0) {
        if (corner_) corner_->update();
        emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, cols_ - 2));
        emit model_->headerDataChanged(Qt::Vertical, 0, std::max(0, rows_ - 2));
    }
    // Announces the whole body, however small the block. With 5 grid rows the last model row is 3,
    // hence the minus 2.
    if (rows_ > 1 && cols_ > 1)
        emit model_->dataChanged(model_->index(0, 0), model_->index(rows_ - 2, cols_ - 2));
}

int Grid::ColWidth(int col) const { return (col >= 0 && col < cols_) ? colWidth_[col] : 0; }

// The twips are stored as given, so ColWidth returns them without pixel rounding and applySizes
// can use them again after a reset.
void Grid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= cols_) return;
    colWidth_[col] = twips;
    if (col == 0)
        verticalHeader()->setFixedWidth(Px(twips));
    else
        horizontalHeader()->resizeSection(col - 1, Px(twips));
}

int Grid::RowHeight(int row) const { return (row >= 0 && row < rows_) ? rowHeight_[row] : 0; }

void Grid::SetRowHeight(int row, int twips) {
    if (row < 0 || row >= rows_) return;
    rowHeight_[row] = twips;
    if (row == 0)
        horizontalHeader()->setFixedHeight(Px(twips));
    else
        verticalHeader()->resizeSection(row - 1, Px(twips));
}

GridAlign Grid::ColAlignment(int col) const {
    return (col >= 0 && col < cols_) ? colAlign_[col] : GridAlign::Left;
}

// Governs the cells from row 1 down. Column 0 is drawn as headings, which take their alignment
// from fixedAlign_.
void Grid::SetColAlignment(int col, GridAlign a) {
    if (col < 0 || col >= cols_) return;
    colAlign_[col] = a;
    if (col > 0 && rows_ > 1)
        emit model_->dataChanged(model_->index(0, col - 1), model_->index(rows_ - 2, col - 1));
}

GridAlign Grid::FixedAlignment(int col) const {
    return (col >= 0 && col < cols_) ? fixedAlign_[col] : GridAlign::Left;
}

void Grid::SetFixedAlignment(int col, GridAlign a) {
    if (col < 0 || col >= cols_) return;
    fixedAlign_[col] = a;
    if (col == 0) {
        if (corner_) corner_->update();
        emit model_->headerDataChanged(Qt::Vertical, 0, std::max(0, rows_ - 2));
    } else {
        emit model_->headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    }
}

// rowAt gives -1 when no row lies at the viewport's top, as in a grid with just the header row.
int Grid::TopRow() const {
    const int r = rowAt(0);
    return r < 0 ? 1 : r + 1;
}

// scrollTo needs a full index, so the current column goes along, and the view may also move
// sideways to show it.
void Grid::SetTopRow(int row) {
    if (row < 1 || row >= rows_) return;
    scrollTo(model_->index(row - 1, std::max(0, col_ - 1)), QAbstractItemView::PositionAtTop);
}

void Grid::Select(int row1, int col1, int row2, int col2) {
    selStartRow_ = std::min(row1, row2);
    selEndRow_ = std::max(row1, row2);
    selStartCol_ = std::min(col1, col2);
    selEndCol_ = std::max(col1, col2);
    showSelection();
}

// Clips the block to the body for display only; the stored range keeps what Select was given. A
// single cell is not highlighted.
void Grid::showSelection() {
    QItemSelectionModel* sm = selectionModel();
    if (!sm) return;
    const int r1 = std::max(1, selStartRow_), r2 = std::min(rows_ - 1, selEndRow_);
    const int c1 = std::max(1, selStartCol_), c2 = std::min(cols_ - 1, selEndCol_);
    // The order checks reject a block that clipping left empty: a row click in a grid with column
    // 0 alone gives c1 = 1 and c2 = 0.
    const bool block = (r1 != r2 || c1 != c2) && r1 <= r2 && c1 <= c2;
    if (block)
        sm->select(QItemSelection(model_->index(r1 - 1, c1 - 1), model_->index(r2 - 1, c2 - 1)),
                   QItemSelectionModel::ClearAndSelect);
    else
        sm->clearSelection();
}

// Clicked cell, current cell and block are all set before Click is emitted, so its handlers see
// the new state. After a heading click the current cell is the first body cell of that row or
// column, while clickedRow_ and clickedCol_ still name the heading.
void Grid::ClickCell(int row, int col) {
    if (!valid(row, col)) return;
    if (row == 0 && col == 0) return;
    clickedRow_ = row;
    clickedCol_ = col;
    if (col == 0) {  // the fixed column: the whole row
        row_ = row;
        col_ = std::min(1, cols_ - 1);
        Select(row, 1, row, cols_ - 1);
    } else if (row == 0) {  // the header row: the whole column
        row_ = std::min(1, rows_ - 1);
        col_ = col;
        Select(1, col, rows_ - 1, col);
    } else {
        row_ = row;
        col_ = col;
        Select(row, col, row, col);
    }
    if (row_ > 0 && col_ > 0) setCurrentIndex(model_->index(row_ - 1, col_ - 1));
    emit Click();
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {

    // Draws cell (0, 0) in the style of a header section; returning true keeps the button from
    // painting itself over it.
    if (watched == corner_ && event->type() == QEvent::Paint) {
        QPainter p(corner_);
        QStyleOptionHeader opt;
        opt.initFrom(corner_);
        opt.state |= QStyle::State_Enabled | QStyle::State_Raised;
        opt.rect = corner_->rect();
        opt.text = text_[0];
        opt.textAlignment = toQt(fixedAlign_[0]);
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.orientation = Qt::Horizontal;
        style()->drawControl(QStyle::CE_Header, &opt, &p, corner_);
        return true;
    }
    if (watched == corner_ && (event->type() == QEvent::MouseButtonPress ||
                               event->type() == QEvent::MouseButtonRelease ||
                               event->type() == QEvent::MouseButtonDblClick))
        return true;  // the corner cell selects nothing
    return QTableView::eventFilter(watched, event);
}

}  // namespace vplat
