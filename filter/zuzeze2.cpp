/*
 * Lets the user mark outcomes of the loaded key's events and then filters the key's rows by how
 * many marked outcomes each row holds. Form_Load has to run before the window is used, because it
 * sizes the state vectors and fills the grid from form1_. After that, clicks on the grid keep Tip,
 * EvTips, the two counts and the cell pictures in step. The filter buttons read Tip and form1_'s
 * List1 and write the remaining rows to its List2, so each filter starts again from List1 and not
 * from the previous result.
 */
#include "filter/zuzeze2.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "common/leadnum.h"
#include "common/numfmt.h"
#include "filter/form1.h"
#include "filter/keyload.h"
#include "filter/tips.h"
#include "platform/fonts.h"
#include "platform/grid.h"
#include "platform/hoverhelp.h"
#include "platform/listbox.h"
#include "platform/system.h"
#include "platform/twips.h"

using vplat::PlaceTw;

namespace zuzeze {

zuzeze2::zuzeze2(Form1& form1) : QDialog(&form1), form1_(form1) {
    setObjectName(QStringLiteral("zuzeze2"));
    setWindowTitle(Caption());
    setFont(vplat::WindowFont());
    setFixedSize(vplat::Px(kClientWidth), vplat::Px(kClientHeight));
    setMouseTracking(true);

    auto label = [this](const QString& text, int left, int top, int width, int height) {
        auto* l = new QLabel(text, this);
        PlaceTw(l, left, top, width, height);
        return l;
    };
    auto button = [this](const QString& caption, int left, int top, int width, int height) {
        auto* b = new QPushButton(caption, this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a number
        // field would then press one of them.
        b->setAutoDefault(false);
        PlaceTw(b, left, top, width, height);
        return b;
    };
    auto field = [this](int left, int top) {
        auto* t = new QLineEdit(this);
        PlaceTw(t, left, top, 435, 285);
        // Lets eventFilter see the double click that empties the field.
        t->installEventFilter(this);
        return t;
    };
    // Two rows are only a start; Form_Load sets one heading row plus one row for each event.
    Grid1 = new vplat::Grid(this, 2, 4);
    PlaceTw(Grid1, 337, 120, 3720, 4440);
    Label1 = label(QString(), 4597, 225, 330, 285);
    Label2 = label(QString(), 5227, 225, 330, 285);
    Command3D5 = button(QStringLiteral("Kijelölés töröl"), 4357, 630, 1425, 390);
    Label3[0] = label(QStringLiteral("minimum:"), 4387, 1200, 840, 255);
    Text1 = field(5332, 1170);
    Label3[1] = label(QStringLiteral("maximum:"), 4387, 1605, 840, 255);
    Text2 = field(5332, 1560);
    Command3D2 = button(QStringLiteral("<> kimarad"), 4372, 1995, 1425, 450);
    Label5 = label(QStringLiteral("pontosan:"), 4417, 3045, 930, 270);
    Text3 = field(5347, 3030);
    Command3D3 = button(QStringLiteral("= kimarad"), 4357, 3450, 1425, 450);
    Command3D1 = button(QStringLiteral("Kilépés"), 4357, 4020, 1425, 540);
    Panel3D1 = new vplat::StatusPanel(this);
    PlaceTw(Panel3D1, 0, 4680, 6140, 375);

#define NAME(control) control->setObjectName(QStringLiteral(#control))
    NAME(Grid1); NAME(Label1); NAME(Label2); NAME(Label5); NAME(Text1); NAME(Text2); NAME(Text3);
    NAME(Command3D1); NAME(Command3D2); NAME(Command3D3); NAME(Command3D5); NAME(Panel3D1);
#undef NAME
    Label3[0]->setObjectName(QStringLiteral("Label3_0"));
    Label3[1]->setObjectName(QStringLiteral("Label3_1"));

    hover_ = new vplat::HoverHelp(Panel3D1, this);
    const std::pair<QWidget*, QString> texts[] = {
        {Command3D1, QStringLiteral("Kilépés a programból !")},
        {Command3D2, QStringLiteral("A min,max intervallumon kívülieket kihagyja !")},
        {Command3D3, QStringLiteral("A pontosan egyezőket kihagyja !")},
        {Command3D5, QStringLiteral("Tippek törlése !")},
        {Grid1, QStringLiteral("Tippek kijelölése !")},
        {Text1, QStringLiteral("A kijelölt tippek közül minimum ennyit tartalmazzon soronként !")},
        {Text2, QStringLiteral("A kijelölt tippek közül maximum ennyit tartalmazhat soronként !")},
        {Text3, QStringLiteral("A kijelölt tippek közül a pontosan egyezőket kihagyja !")},
    };
    for (const auto& [control, text] : texts) hover_->attach(control, text);
    // Mouse moves over the cells arrive at the viewport, not at the grid, so the viewport needs
    // tracking and the help text too. The text is read back from hover_, which works only after
    // the loop above has attached Grid1.
    Grid1->viewport()->setMouseTracking(true);
    hover_->attach(Grid1->viewport(), hover_->textOf(Grid1));

    connect(Grid1, &vplat::Grid::Click, this, &zuzeze2::Grid1_Click);
    connect(Command3D5, &QPushButton::clicked, this, &zuzeze2::Command3D5_Click);
    connect(Command3D1, &QPushButton::clicked, this, &zuzeze2::Command3D1_Click);
    connect(Command3D2, &QPushButton::clicked, this, &zuzeze2::Command3D2_Click);
    connect(Command3D3, &QPushButton::clicked, this, &zuzeze2::Command3D3_Click);
}

zuzeze2::~zuzeze2() = default;

void zuzeze2::Form_Load() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // The screen's own origin is added because it need not be (0, 0) when several screens are
        // in use.
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    const int events = form1_.EventCount;
    // The extra element lets tip cells index the vectors directly: 5 events have cells 1 to 15, so
    // 16 elements are needed.
    const size_t cells = size_t(3 * events + 1);
    Tip.assign(cells, 0);
    EvTips.assign(size_t(events + 1), 0);
    TipCount = 0;
    TipEventCount = 0;
    // A snapshot of what List1 names now; later changes to List1 show up here only when Form_Load
    // runs again.
    Present = PresentCells(form1_.List1->Items(), form1_.EventIndex, events);

    Grid1->SetRows(events + 1);
    Grid1->SetTextMatrix(0, 0, QStringLiteral("Azon."));
    Grid1->SetColWidth(0, 700);
    const QString headings[4] = {QString(), QStringLiteral("hazai"), QStringLiteral("döntetlen"), QStringLiteral("vendég")};
    for (int k = 1; k <= 3; ++k) {
        Grid1->SetColWidth(k, 890);
        Grid1->SetColAlignment(k, vplat::GridAlign::Center);
        Grid1->SetFixedAlignment(k, vplat::GridAlign::Center);
        Grid1->SetTextMatrix(0, k, headings[k]);
    }
    Grid1->SetFixedAlignment(0, vplat::GridAlign::Center);
    const std::vector<int> idOf = EventIds(form1_.EventIndex, events);
    static const QString letters[4] = {QString(), QStringLiteral("H"), QStringLiteral("D"), QStringLiteral("V")};
    for (int e = 1; e <= events; ++e) {
        Grid1->SetRowHeight(e, 320);
        Grid1->SetTextMatrix(e, 0, Format(idOf[size_t(e)], u"00000"));
        // An outcome that no row names stays blank, and Grid1_Click refuses to select it.
        for (int k = 1; k <= 3; ++k)
            Grid1->SetTextMatrix(e, k, Present[size_t(TipCell(e, k))] ? letters[k] : QString());
    }
}

void zuzeze2::Grid1_Click() {
    // Only a click on an outcome cell of an event row selects a tip: a click
    // on an id or a heading does not.
    const int row = Grid1->ClickedRow(), col = Grid1->ClickedCol();
    if (row < 1 || row > form1_.EventCount || col < 1 || col > 3) return;
    // Row 3, column 2 gives cell (3 - 1) * 3 + 2 = 8, the "D" of event 3.
    const size_t c = size_t(TipCell(row, col));
    if (c >= Present.size() || !Present[c]) return;
    // An event counts once however many of its outcomes are selected, so TipEventCount moves only
    // when this number leaves or reaches 0. Selecting "H" and "V" in one row gives TipCount 2 and
    // TipEventCount 1.
    int& rowTips = EvTips[size_t(row)];
    if (Tip[c]) {
        Grid1->SetCellPicture(row, col, QPixmap());
        Tip[c] = 0;
        --TipCount;
        if (--rowTips == 0) --TipEventCount;
    } else {
        if (rowTips++ == 0) ++TipEventCount;
        ++TipCount;
        Grid1->SetCellPicture(row, col, vplat::ProgramPicture(QStringLiteral("XX.BMP")));
        Tip[c] = 1;
    }
    Label1->setText(SignText(double(TipCount)));
    Label2->setText(SignText(double(TipEventCount)));
}

// Takes back the whole selection at once. Present is left alone, so the same cells can be selected
// again.
void zuzeze2::Command3D5_Click() {
    std::fill(Tip.begin(), Tip.end(), 0);
    for (int e = 1; e <= form1_.EventCount; ++e) {
        EvTips[size_t(e)] = 0;
        for (int k = 1; k <= 3; ++k)
            if (Grid1->HasCellPicture(e, k)) Grid1->SetCellPicture(e, k, QPixmap());
    }
    TipCount = 0;
    TipEventCount = 0;
    Label1->setText(QString());
    Label2->setText(QString());
}

void zuzeze2::Command3D1_Click() { accept(); }

// The rows replace what List2 held, so the count shown belongs to the latest filter alone.
void zuzeze2::showFiltered(const QStringList& rows) {
    form1_.List2->ReplaceItems(rows);
    form1_.Label4[1]->setText(Digits(form1_.List2->ListCount()));
}

void zuzeze2::Command3D2_Click() {
    const double lower = Val(Text1->text());
    double upper = Val(Text2->text());
    // An upper bound of 0 counts as not given: the number in Label9 takes its place and is written
    // into the field, so the user sees the bound in use. With minimum 2 and 13 in Label9, rows
    // with 2 to 13 selected tips remain.
    if (upper == 0) {
        upper = Val(form1_.Label9->text());
        Text2->setText(QString::number(upper, 'g', 15));
    }
    // Crossed bounds leave List2 and its count as they were instead of emptying them.
    if (upper < lower) return;
    showFiltered(RowsWithTipsWithin(form1_.List1->Items(), Tip, form1_.EventIndex, form1_.EventCount, lower, upper));
}

void zuzeze2::Command3D3_Click() {
    const double n = Val(Text3->text());
    // 0 counts as no number given and leaves List2 alone. With 3, the rows holding exactly three
    // selected tips are dropped and those with two or four stay.
    if (n == 0) return;
    showFiltered(RowsWithTipsOtherThan(form1_.List1->Items(), Tip, form1_.EventIndex, form1_.EventCount, n));
}

void zuzeze2::Form_MouseMove() { Panel3D1->SetCaption(QString()); }

void zuzeze2::mouseMoveEvent(QMouseEvent* event) {
    // A child that ignores a move passes it up to the dialog; childAt finds that child, and its
    // help text must stay.
    if (!childAt(event->position().toPoint())) Form_MouseMove();
    QDialog::mouseMoveEvent(event);
}

bool zuzeze2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QLineEdit* t : {Text1, Text2, Text3}) {
            if (watched == t) {
                t->setText(QString());
                // Consuming the event keeps the line edit from handling the double click itself,
                // which would select a word.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zuzeze
