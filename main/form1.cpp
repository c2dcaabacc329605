/*
 * Builds the main window, prepares it at start-up and handles its hover help, about frame,
 * home-page link and the jump from an odds line to its key row. The constructor creates the
 * controls, names them, attaches the hover texts by those names and then wires the offer, key and
 * tool commands; this order has to stay. Form_Load comes after it and completes the ban-group
 * buttons and the two tables. Mouse input on labels and on the two bound fields goes through
 * eventFilter, since these have no fitting signals of their own.
 */
#include "main/form1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "common/sitesettings.h"
#include "main/hovertexts.h"
#include "main/keys/keyengine.h"
#include "platform/fonts.h"
#include "platform/grid.h"
#include "platform/hoverhelp.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/tabcontrol.h"
#include "platform/twips.h"

using vplat::PlaceTw;

namespace {
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);
const QColor kDarkGreen(0, 128, 0);
const QColor kDarkBlue(0, 0, 128);

// Labels and check boxes, push buttons, and text fields take their text colour from different
// palette roles; setting all three lets one helper serve every kind of control used here.
void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

// A child widget lets its parent show through by default, so without the auto-fill the white
// Window colour would not be painted.
void setWhiteBackground(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The hot spot of the hand pointer: the tip of its finger.
constexpr int kHandHotX = 11;
constexpr int kHandHotY = 1;
}  // namespace

QString Form1::Caption() {
    return QStringLiteral("   Varmola -  ") + site::OperatorOfferAddress() +
           QStringLiteral(" - Google Chrome") + QString(52, QLatin1Char(' ')) + site::MakerTitle();
}

Form1::Form1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption());
    setWindowIcon(QIcon(vplat::ProgramPicture(QStringLiteral("varmolaweb.png"))));
    setFont(vplat::WindowFont());
    setFixedSize(vplat::Px(kClientWidth), vplat::Px(kClientHeight));
    // Without tracking, Qt reports moves only while a button is held, and Form_MouseMove would not
    // get to clear the help text.
    setMouseTracking(true);
    buildControls();
    nameControls();
    attachHoverTexts();
    connectOfferSide();
    connectKeySide();
    connectTools();
}

Form1::~Form1() = default;

// A null parent puts the button on the window itself; otherwise left and top count from the given
// frame or page. Buttons take the focus by Tab but not by a click, so pressing one leaves the
// focus where it was, for example in a bounds field.
QPushButton* Form1::button(const QString& caption, int left, int top, int width, int height,
                           bool bold, QWidget* parent) {
    auto* b = new QPushButton(caption, parent ? parent : this);
    b->setFont(vplat::WindowFont(bold));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    PlaceTw(b, left, top, width, height);
    return b;
}

QLabel* Form1::label(const QString& text, int left, int top, int width, int height, QWidget* parent) {
    auto* l = new QLabel(text, parent ? parent : this);
    l->setFont(vplat::WindowFont());
    PlaceTw(l, left, top, width, height);
    return l;
}

// A width that is not positive skips the placement, which suits lists that stay hidden and only
// hold rows. The parent is passed on as it is, without the fallback to the window that button and
// label have.
vplat::ListBox* Form1::list(QWidget* parent, bool sorted, bool shown, int left, int top, int width,
                            int height) {
    auto* l = new vplat::ListBox(parent, sorted);
    l->setFont(vplat::WindowFont());
    if (width > 0) PlaceTw(l, left, top, width, height);
    l->setVisible(shown);
    return l;
}

// Creates the controls roughly from top to bottom. Positions inside a frame or a tab page count
// from that parent, not from the window. List1 has to exist before List3, whose constructor takes
// it, and the tab controls before the lists on their pages.
void Form1::buildControls() {
    // Row 120..405: the import confirmations and the help button.
    Check3 = new QCheckBox(QStringLiteral("Vágólap betöltés megerősítése!"), this);
    PlaceTw(Check3, 3442, 180, 3015, 225);
    Check3->setChecked(true);
    setTextColor(Check3, kMagenta);
    Check4 = new QCheckBox(QStringLiteral("Autómatikus csoport azonosító növelés!"), this);
    PlaceTw(Check4, 6577, 180, 3240, 225);
    Check4->setChecked(true);
    setTextColor(Check4, kRed);
    Command38 = button(QStringLiteral("?"), 9915, 120, 285, 285);

    // Row 420..975: the three-outcome layout switches.
    Label12 = label(QStringLiteral("Teljes sor(ok)"), 322, 615, 1185, 225);
    setTextColor(Label12, kRed);
    Check5 = new QCheckBox(this);
    PlaceTw(Check5, 1545, 615, 285, 225);
    SSFrame2 = new QFrame(this);
    SSFrame2->setFrameShape(QFrame::Box);
    SSFrame2->setFrameShadow(QFrame::Sunken);
    PlaceTw(SSFrame2, 1935, 420, 7980, 555);
    const QStringList layouts = {QStringLiteral("3 kimenetelű (H,D,V) sor +..> lehetőséggel!"),
                                 QStringLiteral("3 kimenetelű (H,D,V) sor +,,> lehetőség nélkül!")};
    // Qt makes radio buttons with the same parent exclusive, so having SSFrame2 as parent is what
    // ties these two together.
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(layouts[i], SSFrame2);
        PlaceTw(o, i == 0 ? 135 : 4065, 195, 3780, 255);
        setTextColor(o, kDarkGreen);
        Option3.push_back(o);
    }
    Option3[0]->setChecked(true);

    // Row 1110..3615: the offer table, the marking column and the offer/key pages.
    Grid1 = new vplat::Grid(this, 1001, 5);
    // Row 0 holds the headings, which leaves rows 1 to 1000 for entries.
    PlaceTw(Grid1, 225, 1110, 3630, 2505);
    Label7 = label(QStringLiteral("Kijelölés:"), 4245, 1230, 870, 240);
    Label2 = label(QString(), 5160, 1230, 600, 240);
    Option1.push_back(new QRadioButton(QStringLiteral("odds"), this));
    Option1.push_back(new QRadioButton(QStringLiteral("Eredmény"), this));
    PlaceTw(Option1[0], 4275, 1530, 1500, 285);
    PlaceTw(Option1[1], 4275, 1920, 1500, 285);
    // Option buttons placed directly on the window would otherwise count
    // every option button of the window's frames as their group.
    auto* modes = new QButtonGroup(this);
    for (QRadioButton* o : Option1) modes->addButton(o);
    Option1[0]->setChecked(true);
    Label8 = label(QStringLiteral("Kijelölés:"), 4245, 2325, 870, 240);
    Label9 = label(QString(), 5160, 2325, 600, 240);
    Command9 = button(QStringLiteral("Kijelolés töröl"), 4125, 2655, 1605, 405);
    Command3 = button(QStringLiteral("Sor töröl"), 4125, 3180, 1605, 405);
    for (QLabel* l : {Label7, Label8}) setTextColor(l, kBlue);

    SSTab1 = new vplat::TabControl(this, {QStringLiteral("Fogadás"), QStringLiteral("Kulcs")});
    PlaceTw(SSTab1, 5850, 1125, 4245, 2505);
    List5 = list(SSTab1->Page(0), false, true, 55, 405, 4065, 2010);
    List14 = list(SSTab1->Page(0), false, false);
    List1 = list(SSTab1->Page(1), false, true, 55, 405, 4065, 2010);
    List8 = list(SSTab1->Page(1), false, false);
    List9 = list(SSTab1->Page(1), false, false);

    // Row 3750..4245: the twenty ban-group buttons (element 0 here, the rest at start-up).
    SSFrame1 = new QFrame(this);
    SSFrame1->setFrameShape(QFrame::Box);
    SSFrame1->setFrameShadow(QFrame::Sunken);
    PlaceTw(SSFrame1, 30, 3750, 10245, 495);
    auto* first = new QRadioButton(QStringLiteral("1"), SSFrame1);
    first->setFont(vplat::WindowFont());
    PlaceTw(first, 45, 195, 500, 195);
    // This button is the model that newOption2Element copies for the other nineteen, so its size,
    // font and parent must be final here.
    Option2.push_back(first);

    // Row 4365..6765: the fixed-pick table, the import column and the odds pages.
    Grid2 = new vplat::Grid(this, 1001, 5);
    PlaceTw(Grid2, 240, 4365, 3630, 1395);
    Command1 = button(QStringLiteral("Vágólap betöltése"), 4050, 4365, 1965, 420);
    Command25 = button(QStringLiteral("Vágólap hozzáfűzés"), 4050, 4875, 1965, 420, true);
    Command7 = button(QStringLiteral("Szerkesztés"), 4050, 5400, 1965, 420);
    Command2 = button(QStringLiteral("Konvertálás"), 4050, 5910, 1965, 420, true);
    Command22 = button(QStringLiteral("Fix kijelölés"), 240, 5910, 1740, 405);
    Command10 = button(QStringLiteral("Fix visszavon"), 2130, 5910, 1740, 405);
    Command4 = button(QStringLiteral("Mentés"), 240, 6420, 1110, 345);
    Label1 = label(QString(), 1965, 6540, 705, 240);
    QFont bold = vplat::WindowFont(true);
    Label1->setFont(bold);
    setTextColor(Label1, kBlue);
    Command20 = button(QStringLiteral("Vissza tölt"), 2760, 6420, 1335, 345);
    Check2 = new QCheckBox(QStringLiteral("Fájl név megadás"), this);
    PlaceTw(Check2, 4245, 6465, 1785, 255);

    SSTab2 = new vplat::TabControl(this, {QStringLiteral("Odds"), QStringLiteral("Nyerő")});
    PlaceTw(SSTab2, 6120, 4380, 3960, 2385);
    // The odds list shares the rows of the key rows: line i of the one is the
    // odds text of line i of the other.
    List3 = new vplat::ListBox(SSTab2->Page(0), List1);
    List3->setFont(vplat::WindowFont());
    PlaceTw(List3, 105, 390, 1785, 1815);
    List6 = list(SSTab2->Page(0), true, true, 2025, 390, 1785, 1815);
    List11 = list(SSTab2->Page(1), false, true, 90, 435, 1715, 1815);
    List12 = list(SSTab2->Page(1), false, true, 1920, 435, 1920, 1815);

    // Hidden lists of the window itself.
    List2 = list(this, true, false);
    List4 = list(this, false, false);
    List7 = list(this, false, false);
    List10 = list(this, false, false);
    List13 = list(this, false, false);

    // Rows 6930 and 7455: the key buttons and the key counters.
    const int keyLefts[6] = {390, 1350, 2355, 3345, 4365, 5340};
    // Arrays of pointers to the members let one loop fill both rows of buttons. For i = 2,
    // Command8 gets the caption "3" and Command27 the caption "9", both at left 2355. The order of
    // the members therefore decides which button carries which number.
    QPushButton** keys1[6] = {&Command24, &Command13, &Command8, &Command14, &Command15, &Command17};
    QPushButton** keys2[6] = {&Command18, &Command26, &Command27, &Command28, &Command29, &Command30};
    for (int i = 0; i < 6; ++i) {
        *keys1[i] = button(QString::number(i + 1), keyLefts[i], 6930, 720, 360);
        *keys2[i] = button(QString::number(i + 7), keyLefts[i], 7455, 720, 360);
    }
    Command12 = button(QStringLiteral("Kulcssor töröl"), 6255, 6930, 1260, 360);
    Label11 = label(QString(), 7620, 7020, 600, 240);
    Label10 = label(QString(), 8280, 7020, 630, 240);
    Label3 = label(QString(), 8955, 7020, 1230, 240);
    for (QLabel* l : {Label10, Label11, Label3}) setTextColor(l, kBlue);
    Command19 = button(QStringLiteral("Fixek hozzáadása"), 6255, 7455, 1620, 360);
    Command21 = button(QStringLiteral("Eredményt megadva "), 7980, 7455, 2070, 360);

    // Row 7965: key use and the Min-Max bounds.
    Command6 = button(QStringLiteral("Kulcs behelyettesítés"), 240, 7965, 1845, 405);
    Command23 = button(QStringLiteral("Kulcs mentés"), 2175, 7965, 1380, 405, true);
    Command39 = button(QStringLiteral("Szűrés"), 3645, 7965, 1215, 405);
    Command16 = button(QStringLiteral("Nyomtatás"), 4950, 7965, 1305, 405);
    Text1 = new QLineEdit(this);
    PlaceTw(Text1, 6405, 8010, 840, 285);
    Text2 = new QLineEdit(this);
    PlaceTw(Text2, 7365, 8010, 840, 285);
    Command32 = button(QStringLiteral("Min-Max kihagy"), 8325, 7965, 1725, 405);

    // Row 8475: tools, the home-page link and the way out.
    Command31 = button(QStringLiteral("Tizedes"), 240, 8475, 930, 405);
    Command33 = button(QStringLiteral("X"), 1260, 8475, 480, 405);
    Command34 = button(QStringLiteral("EM."), 1830, 8475, 690, 405);
    Command35 = button(QStringLiteral("EV."), 2610, 8475, 690, 405);
    Command37 = button(QStringLiteral("Stat."), 3390, 8475, 780, 405);
    Command36 = button(QStringLiteral("G. kulcs vissza"), 4260, 8475, 1500, 405);
    Label6 = label(site::MakerHomePage(), 5880, 8565, 2760, 240);
    QFont link = vplat::WindowFont();
    link.setUnderline(true);
    Label6->setFont(link);
    setTextColor(Label6, kDarkBlue);
    // A QLabel has no signal for clicks or moves, so eventFilter turns its mouse events into
    // Label6_Click and Label6_MouseMove. Tracking is needed for moves without a pressed button.
    Label6->setMouseTracking(true);
    Label6->installEventFilter(this);
    Command5 = button(QStringLiteral("Kilép"), 8835, 8475, 1215, 405, true);

    // The combination-ban check is called as a procedure; its button never shows.
    Command11 = button(QStringLiteral("Azonos"), 0, 0, 900, 360);
    Command11->hide();

    // The status panel of the hover help.
    SSPanel1 = new vplat::StatusPanel(this);
    SSPanel1->setFont(vplat::WindowFont());
    PlaceTw(SSPanel1, 30, 8955, 10230, 480);

    // The about frame covers the middle of the window until it is clicked away.
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::Box);
    PlaceTw(Frame1, 2760, 3645, 4635, 2175);
    setWhiteBackground(Frame1);
    Label4 = label(QString(), 90, 210, 4425, 1080, Frame1);
    Label5 = label(site::DistributorContact(), 90, 1335, 4425, 735, Frame1);
    Label5->setAlignment(Qt::AlignCenter);
    for (QLabel* l : {Label4, Label5}) {
        setWhiteBackground(l);
        l->setToolTip(QStringLiteral(" Klikkelésre eltűnik! "));
        // Only the labels are watched, so a click on the frame's narrow edge around them does not
        // hide it.
        l->installEventFilter(this);
    }
    // New siblings stack on top, so a control added to the window after this call would cover the
    // frame. The ban-group buttons made later are children of SSFrame1 and stay beneath it.
    Frame1->raise();

    // Lets eventFilter empty a bound on a double click.
    for (QLineEdit* t : {Text1, Text2}) t->installEventFilter(this);

    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(List3, &vplat::ListBox::Click, this, &Form1::List3_Click);
    connect(SSTab1, &vplat::TabControl::Click, this, &Form1::SSTab1_Click);
}

// The macro turns the member's own name into its object name. attachHoverTexts finds controls by
// these names, so a new control that should show a help text has to be added here as well.
void Form1::nameControls() {
#define NAME(control) control->setObjectName(QStringLiteral(#control))
    NAME(SSTab1); NAME(SSTab2); NAME(Grid1); NAME(Grid2); NAME(SSFrame1); NAME(SSFrame2);
    NAME(Frame1); NAME(SSPanel1);
    NAME(List1); NAME(List2); NAME(List3); NAME(List4); NAME(List5); NAME(List6); NAME(List7);
    NAME(List8); NAME(List9); NAME(List10); NAME(List11); NAME(List12); NAME(List13); NAME(List14);
    NAME(Command1); NAME(Command2); NAME(Command3); NAME(Command4); NAME(Command5);
    NAME(Command6); NAME(Command7); NAME(Command8); NAME(Command9); NAME(Command10);
    NAME(Command11); NAME(Command12); NAME(Command13); NAME(Command14); NAME(Command15);
    NAME(Command16); NAME(Command17); NAME(Command18); NAME(Command19); NAME(Command20);
    NAME(Command21); NAME(Command22); NAME(Command23); NAME(Command24); NAME(Command25);
    NAME(Command26); NAME(Command27); NAME(Command28); NAME(Command29); NAME(Command30);
    NAME(Command31); NAME(Command32); NAME(Command33); NAME(Command34); NAME(Command35);
    NAME(Command36); NAME(Command37); NAME(Command38); NAME(Command39);
    NAME(Check2); NAME(Check3); NAME(Check4); NAME(Check5); NAME(Text1); NAME(Text2);
    NAME(Label1); NAME(Label2); NAME(Label3); NAME(Label4); NAME(Label5); NAME(Label6);
    NAME(Label7); NAME(Label8); NAME(Label9); NAME(Label10); NAME(Label11); NAME(Label12);
#undef NAME
    // Elements of an array get their index as a suffix, such as "Option1_0"; the bare name
    // "Option1" belongs to no widget.
    for (size_t i = 0; i < Option1.size(); ++i) Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    for (size_t i = 0; i < Option3.size(); ++i) Option3[i]->setObjectName(QStringLiteral("Option3_%1").arg(i));
    // Only element 0 exists at this point; newOption2Element names the others.
    Option2[0]->setObjectName(QStringLiteral("Option2_0"));
}

// Each entry pairs an object name with a text. "Option1" and "Option2" stand for whole arrays and
// need their own branches, because findChild would find no widget of that name. An entry that
// matches no control is passed over silently. Option2 has one element at this time, and the later
// ones copy its text from hover_.
void Form1::attachHoverTexts() {
    hover_ = new vplat::HoverHelp(SSPanel1, this);
    for (const auto& [name, text] : MainHoverTexts()) {
        if (name == QLatin1String("Option1")) {
            for (QRadioButton* o : Option1) hover_->attach(o, text);
        } else if (name == QLatin1String("Option2")) {
            for (QRadioButton* o : Option2) hover_->attach(o, text);
        } else if (auto* w = findChild<QWidget*>(name)) {
            hover_->attach(w, text);
        }
    }
}

// The copy starts hidden and exactly on top of the model, with the model's caption; the caller has
// to move it, caption it and show it. Sharing the model's parent makes it part of the same
// exclusive group. It needs hover_, so attachHoverTexts must have run.
QRadioButton* Form1::newOption2Element(int index) {
    QRadioButton* model = Option2.front();
    auto* o = new QRadioButton(model->text(), model->parentWidget());
    o->setFont(model->font());
    PlaceTw(o, vplat::LeftTw(model), vplat::TopTw(model), vplat::WidthTw(model), vplat::HeightTw(model));
    o->setObjectName(QStringLiteral("Option2_%1").arg(index));
    o->hide();
    hover_->attach(o, hover_->textOf(model));
    return o;
}

// Headings are written through the grid's current cell: SetRow and SetCol choose the cell and
// SetText fills it, so SetCol has to come before SetText on each pass. Row 0 stays current
// throughout, and the grid is left at row 0, column 4.
void Form1::layOutTable(vplat::Grid* grid) {
    using vplat::GridAlign;
    grid->SetRow(0);
    grid->SetCol(0);
    grid->SetText(QStringLiteral(" Ssz."));
    grid->SetFixedAlignment(0, GridAlign::Center);
    grid->SetRowHeight(0, 320);
    grid->SetColWidth(1, 1000);
    grid->SetColWidth(2, 500);
    grid->SetColWidth(3, 800);
    const QString headers[5] = {QString(), QStringLiteral("Azonos."), QStringLiteral("Er."),
                                QStringLiteral("Odds"), QStringLiteral("Cs.")};
    for (int c = 1; c <= 4; ++c) {
        grid->SetCol(c);
        grid->SetFixedAlignment(c, GridAlign::Center);
        grid->SetColAlignment(c, GridAlign::Left);
        // Overrides the left alignment set just above, so the odds are the one centred data column
        // among columns 1 to 4.
        if (c == 3) grid->SetColAlignment(c, GridAlign::Center);
        grid->SetText(headers[c]);
    }
}

// Returns false when the instance name can't be claimed, before anything in the window has been
// prepared; otherwise it returns true, even after the decimal warning. It is meant to run once,
// since a further full run would append nineteen more buttons to Option2. It also belongs before
// the window is shown, because Qt hides a visible window when its flags change.
bool Form1::Form_Load() {
    // 1. Only one copy of the program runs.
    const QString title = QStringLiteral("Varmolaweb");
    if (!vplat::ClaimInstance(title)) {
        vplat::MsgBox(title + QStringLiteral(" márt fut ! "), vplat::MsgIcon::Exclamation,
                      vplat::MsgButtons::Ok, title);
        return false;
    }

    // 2. No fixed picks yet.
    FixCount = 0;

    // 3. The ban-group buttons "2" to "20" beside "1".
    for (int i = 1; i <= 19; ++i) {
        QRadioButton* o = newOption2Element(i);
        Option2.push_back(o);
        // The top is set apart from the left because only the left differs from button to button.
        vplat::SetTopTw(o, vplat::TopTw(Option2[0]));
        o->setVisible(true);
        // Each button starts 5 twips after the end of the one before it, so the previous one must
        // already be in place. Apart from rounding to pixels, the lefts run 45, 550, 1055 and so
        // on up to 45 + 19 * 505 = 9640 for "20", which ends at 10140 and so fits the frame's
        // width of 10245.
        vplat::SetLeftTw(o, vplat::LeftTw(Option2[size_t(i - 1)]) + vplat::WidthTw(Option2[0]) + 5);
        o->setText(QString::number(i + 1));
    }
    // 4. Ban group "1" is selected.
    Option2[0]->setChecked(true);

    // 5. The window stays on top of all others.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // 6. The key rows and the winning rows scroll sideways over three widths of List1.
    const float e = 3.0f * float(List1->width());
    // The width of List1 is taken once, here, and used for List12 too, although that list is
    // narrower. This is enough because the window has a fixed size.
    List1->SetHorizontalExtent(int(std::lround(e)));
    List12->SetHorizontalExtent(int(std::lround(e)));

    // 7. and 8. The columns of the offer table and of the fixed-pick table.
    layOutTable(Grid1);
    // Starts at 1 so that the heading row keeps the height of 320 from layOutTable. The rows of
    // Grid2 are not given a height here.
    for (int r = 1; r <= 1000; ++r) Grid1->SetRowHeight(r, 250);
    layOutTable(Grid2);

    // 9. The odds are read with the system's decimal separator: warn unless it is a point.
    const QString v = vplat::ReadIniValue(QStringLiteral("intl"), QStringLiteral("sdecimal"),
                                          QStringLiteral("win.ini"));
    // Anything other than exactly "." brings the warning, but the start-up goes on after it.
    if (v != QLatin1String(".")) {
        vplat::MsgBox(QStringLiteral("     A tizedes pont nem PONT (.) !") + QChar(13) +
                          QStringLiteral("Az oddsok megadása nem fog jól működni !"),
                      vplat::MsgIcon::Exclamation, vplat::MsgButtons::Ok, site::MakerTitle(), this);
    }
    return true;
}

void Form1::showCritical(const QString& text) {
    vplat::MsgBox(text, vplat::MsgIcon::Critical, vplat::MsgButtons::Ok, site::MakerTitle(), this);
}

void Form1::Command5_Click() { vplat::EndProgram(); }

void Form1::closeEvent(QCloseEvent* event) {
    // Closing the window from its title bar ends the program, as "Kilép" does.
    event->accept();
    vplat::EndProgram();
}

void Form1::Label4_Click() { Frame1->hide(); }
void Form1::Label5_Click() { Frame1->hide(); }

// Hands back the result of OpenAddress unchanged; Label6_Click does not look at it.
int Form1::StartURL(const QString& address) { return vplat::OpenAddress(address); }

// Form_Load keeps this window on top of all others, so it is minimized first or it would cover the
// page being opened. Adding the flag to the present state keeps other flags, such as maximized,
// for when the window is restored.
void Form1::Label6_Click() {
    setWindowState(windowState() | Qt::WindowMinimized);
    StartURL(site::MakerHomePage());
}

// The cursor is set on the window, and Label6 inherits it as long as it has none of its own. Qt
// raises WA_SetCursor when a widget is given a cursor, so the attribute doubles as the mark that
// the hand is showing, and Form_MouseMove relies on the same mark.
void Form1::Label6_MouseMove() {
    // The picture is read once; a missing one is looked for again next time.
    if (handCursor_.shape() != Qt::BitmapCursor) {
        // A cursor made from a pixmap reports the shape BitmapCursor, so the shape alone tells
        // whether the picture has been loaded and no separate flag is needed.
        const QPixmap hand = vplat::ProgramPicture(QStringLiteral("hand.ico"));
        if (hand.isNull()) return;
        handCursor_ = QCursor(hand, kHandHotX, kHandHotY);
    }
    // Moves over the link that already shows the hand change nothing.
    if (!testAttribute(Qt::WA_SetCursor)) setCursor(handCursor_);
}

// Undoes what hovering left behind once the pointer is over the bare window. unsetCursor also
// clears WA_SetCursor, which lets the next move over Label6 set the hand again.
void Form1::Form_MouseMove() {
    SSPanel1->SetCaption(QString());
    if (testAttribute(Qt::WA_SetCursor)) unsetCursor();
}

void Form1::Text1_DblClick() { Text1->setText(QString()); }
void Form1::Text2_DblClick() { Text2->setText(QString()); }

void Form1::List3_Click() {
    if (List3->ListCount() == 0) return;
    SSTab1->SetTab(1);
    const int i = List3->ListIndex();
    if (i < 0 || i >= List1->ListCount()) return;
    List1->SetTopIndex(i);
    List1->SetListIndex(i);
}

// The number of key rows is brought up to date on arrival at the "Kulcs" page, which has index 1;
// going to the other page leaves Label11 alone.
void Form1::SSTab1_Click(int /*previousTab*/) {
    if (SSTab1->Tab() == 1) Label11->setText(QString::number(List1->ListCount()));
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    // Only a move over the bare window counts; moves over controls that
    // ignore them pass up to here too.
    if (!childAt(event->position().toPoint())) Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

// Supplies the clicks, moves and double clicks that the watched labels and fields do not signal.
// Releases and moves are still passed on to the control after they are handled; only a double
// click on a bound field is consumed.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // The cast holds because this filter is installed on labels and line edits, which are
        // widgets; installing it on another kind of object would break it.
        auto* w = static_cast<QWidget*>(watched);
        // A click counts on release and only if the pointer is still within the label, so the user
        // can cancel by dragging off before letting go.
        if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
            if (watched == Label4) Label4_Click();
            else if (watched == Label5) Label5_Click();
            else if (watched == Label6) Label6_Click();
        }
    } else if (t == QEvent::MouseMove && watched == Label6) {
        Label6_MouseMove();
    } else if (t == QEvent::MouseButtonDblClick) {
        if (watched == Text1) {
            Text1_DblClick();
            // Stops the line edit from handling the double click itself, which would select a
            // word.
            return true;
        }
        if (watched == Text2) {
            Text2_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
