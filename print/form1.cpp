/*
 * Builds the window of the coupon printing program, loads keys into it and drives the printer. The
 * constructor creates and connects the controls, and Form_Load, a separate step, then fills in the
 * saved settings. A key chosen by the user lands in List1, sets EventsPerRow and shapes the
 * combination panel; the three coupon commands all go through printCoupons, which reads rows,
 * ticks, stakes and fine adjustments from the controls and sends the resulting coupons to the
 * printer. The same rows feed the optimal list and the A4 listing. List1 is therefore the source
 * for every print run, even while List2 is the list on view.
 */
#include "print/form1.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <cmath>
#include <memory>
#include <optional>

#include "common/filesizes.h"
#include "common/keyfile.h"
#include "common/lastkeypath.h"
#include "common/numfmt.h"
#include "common/sitesettings.h"
#include "common/textfile.h"
#include "platform/fonts.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "common/leadnum.h"
#include "platform/printer.h"
#include "print/coupon.h"
#include "print/keyload.h"
#include "print/listing.h"
#include "print/optimal.h"

using vplat::PlaceTw;

namespace varprinto {

namespace {

// Box 0 of the combination panel as designed; the others are placed from it.
constexpr int kPanelLeft = 6885, kPanelTop = 615, kPanelWidth = 2085, kPanelHeight = 210;
// Twips left between two boxes of the panel. With a box height of 210 the pitch is 310, so box 1
// belongs at 615 + 310 = 925 and box 2 at 1235.
constexpr int kPanelGap = 100;

const QColor kBackground(224, 224, 224);
const QColor kFineGrey(128, 128, 128);

// Works on a copy of the widget's palette and changes one role in it, so the other colours of the
// widget stay as they were.
void SetColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

// Form_Load and Command3D3_Click both take the path from here, so settings are read from the place
// they are saved to.
QString SettingsPath() { return vplat::AppPath() + QLatin1Char('/') + SettingsFileName(); }

}  // namespace

// The run of 90 spaces pushes the maker title towards the right of the title bar, away from the
// program's own name.
QString Form1::Caption() {
    return QStringLiteral("    Varmola szelvény kitöltő - álló.") + QString(90, QLatin1Char(' ')) + site::MakerTitle();
}

// Coordinates are given in twips and turned into pixels by PlaceTw or Px. The controls are
// children of the window or of Frame1, so Qt deletes them with it and the destructor has nothing
// to do.
Form1::Form1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption());
    setWindowIcon(QIcon(vplat::ProgramPicture(QStringLiteral("varmolaweb.png"))));
    setFont(vplat::WindowFont(true));
    setFixedSize(vplat::Px(kClientWidth), vplat::Px(kClientHeight));
    setAutoFillBackground(true);
    SetColour(this, QPalette::Window, kBackground);

    auto label = [](QWidget* parent, const QString& text, int left, int top, int width, int height,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        auto* l = new QLabel(text, parent);
        l->setAlignment(align);
        PlaceTw(l, left, top, width, height);
        return l;
    };
    auto blue = [](QLabel* l) {
        SetColour(l, QPalette::WindowText, Qt::blue);
        return l;
    };
    // Each text field is made here, and so gets the event filter through which a double click
    // empties it. A field created in another way would also need the filter and a place in
    // TextFields().
    auto field = [this](const QString& text, int left, int top, int width) {
        auto* t = new QLineEdit(text, this);
        PlaceTw(t, left, top, width, 285);
        t->installEventFilter(this);
        return t;
    };
    auto button = [this](const QString& caption, int left, int top, int width, int height) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        PlaceTw(b, left, top, width, height);
        return b;
    };
    const Qt::Alignment centred = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    // Positioning.
    Label2 = blue(label(this, QStringLiteral("A nyomtatás pozicionálása"), 75, 60, 4155, 360, centred));
    QFont heading = vplat::WindowFont(true);
    heading.setPointSizeF(13.5);
    Label2->setFont(heading);
    Label1[0] = label(this, QStringLiteral("Tolja le-fel 'yy' mm-vel + - !"), 75, 510, 3000, 225, centred);
    Text1 = field(QStringLiteral("0"), 3195, 480, 1035);
    Label1[1] = label(this, QStringLiteral("Tolja jobbra-balra 'xx' mm-vel + - !"), 75, 870, 3000, 225, centred);
    Text2 = field(QStringLiteral("0"), 3195, 840, 1035);

    // The fine adjustments, three by three, grey.
    Label25 = blue(label(this, QStringLiteral("Finom beállítás:"), 75, 1230, 4155, 225, centred));
    struct Fine {
        QLabel** label;
        const char16_t* caption;
        QLineEdit** field;
        const char16_t* tip;
    };
    // Each entry holds the addresses of two members, so the loop below can fill in label and field
    // together. The order decides the place in the three by three layout.
    const Fine fine[9] = {
        {&Label19, u"456 +-", &Text6, u" y irányban "},
        {&Label20, u"789 +-", &Text7, u" y irányban "},
        {&Label21, u"10. +-", &Text8, u" y irányban "},
        {&Label22, u"kötés", &Text9, u" y irányban "},
        {&Label23, u"10+ +-", &Text10, u" y irányban "},
        {&Label24, u"tét +-", &Text11, u" y irányban "},
        {&Label26, u"x->  +- ", &Text12, u"  kötés x irányban "},
        {&Label27, u"x->  +- ", &Text13, u" 10+ x irányban "},
        {&Label28, u"x->  +- ", &Text14, u" tét x irányban "},
    };
    for (int i = 0; i < 9; ++i) {
        // Column is i % 3 and row is i / 3. For i = 4 (Label23 and Text10) that gives left 75 +
        // 1395 = 1470 and top 1530 + 375 = 1905.
        const int left = 75 + (i % 3) * 1395, top = 1530 + (i / 3) * 375;
        QLabel* l = label(this, QString::fromUtf16(fine[i].caption), left, top, 690, 285, right);
        // Without this the label would stay transparent and its grey Window colour would not be
        // painted.
        l->setAutoFillBackground(true);
        SetColour(l, QPalette::Window, kFineGrey);
        *fine[i].label = l;
        // Starts empty, unlike Text1 and Text2 with their "0"; a value appears when Form_Load
        // finds saved settings or the user types one.
        QLineEdit* t = field(QString(), left + 720, top, 630);
        SetColour(t, QPalette::Base, kFineGrey);
        t->setToolTip(QString::fromUtf16(fine[i].tip));
        *fine[i].field = t;
    }

    // The mark character, the page settings and the commands.
    Frame1 = new QGroupBox(this);
    PlaceTw(Frame1, 4395, 45, 2340, 420);
    const char16_t* marks[3] = {u"x", u"*", u"\u2022"};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf16(marks[i]), Frame1);
        PlaceTw(o, 120 + i * 735, 90, 645, 255);
        o->setObjectName(QStringLiteral("Option2_%1").arg(i));
        Option2[size_t(i)] = o;
    }
    // Each option group is a group of its own: a radio button would
    // otherwise exclude every radio button of the window.
    auto* marksGroup = new QButtonGroup(this);
    for (QRadioButton* o : Option2) marksGroup->addButton(o);
    // The asterisk is the starting mark. It stays selected when there is no settings file or the
    // file yields no mark index.
    Option2[1]->setChecked(true);
    Label16 = label(this, QStringLiteral("Oldalra 'xx' sort nyomtat."), 4320, 570, 1995, 225);
    Text5 = field(QStringLiteral("60"), 6330, 540, 405);
    Label12 = label(this, QStringLiteral("Lapdobással indul !"), 4335, 915, 1890, 225);
    Check4 = new QCheckBox(this);
    PlaceTw(Check4, 6240, 900, 255, 255);
    Command3D3 = button(QStringLiteral("Beállítás mentése"), 4395, 1260, 2340, 360);
    Command3D8 = button(QStringLiteral("Lapra nyomtat"), 4395, 1680, 2340, 360);
    Command3D1 = button(QStringLiteral("Szelv. kitölt"), 4395, 2100, 2340, 360);
    Command3D4 = button(QStringLiteral("Kulcs választás"), 4395, 2520, 2340, 360);
    Label17 = blue(label(this, QStringLiteral("Kötések, kombinációk"), kPanelLeft, 300, kPanelWidth, 255));
    // Box 0 lives as long as the window and is the pattern for the later boxes, which take over
    // its font, size and left edge. It is hidden until a key gives it a caption.
    auto* box0 = new QCheckBox(this);
    PlaceTw(box0, kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
    box0->setObjectName(QStringLiteral("Check7_0"));
    box0->hide();
    // BuildCombinationPanel calls front() on this vector without a check, so box 0 has to be in it
    // before a key can be loaded and must never be removed.
    Check7.push_back(box0);
    // A tick the user gives box 0 is the user's: no key load takes it away.
    connect(box0, &QCheckBox::clicked, this, [this] { singlesTickedByLoad_ = false; });
    // This hint lies in the area of the combination panel. Loading a key hides it for good, which
    // makes room for the boxes.
    Label18 = blue(label(this,
                         QStringLiteral("A nyomtató program alap-beállítása borítékadagolós középre igazított "
                                        "nyomtatóra készült. Jobbra igazított szelvény behelyezésnél pl. Hp "
                                        "nyomtatóknál a beállítási paraméterek (le, fel) -5.5;  (jobbra-balra) -53"),
                         kPanelLeft, kPanelTop, kPanelWidth, 3300, centred));
    Label18->setWordWrap(true);

    // The key rows and the views that lie over them.
    List1 = new vplat::ListBox(this, false);
    PlaceTw(List1, 75, 2745, 3855, 2985);
    List2 = new vplat::ListBox(this, false);
    PlaceTw(List2, 75, 2745, 3855, 2985);
    List2->hide();
    List3 = new vplat::ListBox(this, false);
    List3->hide();
    // Filled by Command3D8_Click with the lines of the last listing; it is not given a place
    // because it stays hidden.
    List7 = new vplat::ListBox(this, false);
    List7->hide();

    // Row commands and the key counters.
    Label9 = label(this, QString(), 75, 5850, 900, 285, centred);
    Command3D5 = button(QStringLiteral("-> Kijelölt sor nyomtatása"), 1020, 5805, 2070, 360);
    Command1 = button(QStringLiteral("Törlése"), 3150, 5805, 780, 360);
    Label11 = label(this, QStringLiteral("Tól:"), 75, 6330, 420, 225);
    Text3 = field(QString(), 495, 6300, 720);
    Label13 = label(this, QStringLiteral("Ig:"), 1290, 6330, 300, 225);
    Text4 = field(QString(), 1590, 6300, 720);
    Command3D9 = button(QStringLiteral("-> Nyomtatás"), 2400, 6255, 1530, 360);
    Label3[0] = label(this, QStringLiteral("Kulcssorok db.:"), 75, 6840, 1365, 225);
    Label4 = label(this, QString(), 1440, 6840, 900, 225);
    Label10 = label(this, QString(), 2370, 6840, 600, 225);
    Picture1 = new QLabel(this);
    PlaceTw(Picture1, 3390, 6765, 480, 480);
    Picture1->setPixmap(vplat::ProgramPicture(QStringLiteral("varmolaweb.png"))
                            .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // The stake grid.
    Label5 = label(this, QStringLiteral(" 1x  2x  3x  5x "), 4980, 5175, 1290, 225);
    const int rowTops[4] = {5475, 5820, 6150, 6495};
    const int columnLefts[4] = {5025, 5325, 5625, 5925};
    const char16_t* rowCaptions[4] = {u"100", u"1 000", u"10 000", u"10"};  // Label6(0) to (3)
    // Maps a caption's index to its row on screen, since the two orders differ. Label6[3], "10",
    // goes to row 0 at top 5475, and Label6[0], "100", to row 1 at 5820.
    const int captionRow[4] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i) {
        Label6[size_t(i)] = label(this, QString::fromUtf16(rowCaptions[i]), 4245, rowTops[captionRow[i]], 720, 255, right);
        Label6[size_t(i)]->setObjectName(QStringLiteral("Label6_%1").arg(i));
    }
    // The order is top to bottom and has to match StakeRows(), because r is both the screen row
    // here and the row index in StakeBoxes.
    std::array<QCheckBox*, 4>* rows[4] = {&Check1, &Check2, &Check3, &Check6};
    const char* rowNames[4] = {"Check1", "Check2", "Check3", "Check6"};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            auto* box = new QCheckBox(this);
            PlaceTw(box, columnLefts[c], rowTops[r], r == 3 ? 225 : 195, 255);
            box->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(rowNames[r])).arg(c));
            (*rows[r])[size_t(c)] = box;
            // A change made by the program counts as a click too.
            connect(box, &QCheckBox::toggled, this, [this, r, c] {
                // The row and column were captured by value, so each box keeps its own pair after
                // the loops have ended.
                switch (r) {
                case 0: Check1_Click(c); break;
                case 1: Check2_Click(c); break;
                case 2: Check3_Click(c); break;
                default: Check6_Click(c); break;
                }
            });
        }
    Label7 = label(this, QStringLiteral("Befizetés :"), 4245, 6900, 1050, 225);
    Label8 = label(this, QString(), 5325, 6900, 900, 225);
    Option1[0] = new QRadioButton(QStringLiteral("igen"), this);
    PlaceTw(Option1[0], 4455, 7275, 900, 255);
    Option1[1] = new QRadioButton(QStringLiteral("nem"), this);
    PlaceTw(Option1[1], 5520, 7275, 900, 255);
    // Keeps the two answers exclusive between themselves, apart from the mark characters.
    auto* stakeCheckGroup = new QButtonGroup(this);
    for (QRadioButton* o : Option1) stakeCheckGroup->addButton(o);
    // The stake check is on from the start, so a coupon run with an empty stake grid is refused
    // until the user picks "nem".
    Option1[0]->setChecked(true);
    Command3D2 = button(QStringLiteral("Kilép"), 6885, 7170, 1500, 420);

    Check5 = new QCheckBox(QStringLiteral("Súlyozás, az alap :"), this);
    PlaceTw(Check5, 4245, 7560, 2000, 225);
    Check5->hide();
    Command3D7 = button(QStringLiteral("kulcs"), 75, 5805, 900, 360);
    Command3D7->hide();
    Command3D10 = button(QStringLiteral("optimál"), 1020, 5805, 1000, 360);
    Command3D10->hide();
    SSCommand1 = button(QStringLiteral("Kulcs konvertálás"), 4395, 2940, 2340, 360);
    SSCommand1->hide();

// Turns the member's own name into the object name, so the two cannot drift apart. Array elements
// are named by hand below, because the macro would produce a name with brackets such as
// "Label1[0]".
#define NAME(control) control->setObjectName(QStringLiteral(#control))
    NAME(Label2); NAME(Text1); NAME(Text2); NAME(Label25); NAME(Label19); NAME(Label20); NAME(Label21);
    NAME(Label22); NAME(Label23); NAME(Label24); NAME(Label26); NAME(Label27); NAME(Label28); NAME(Text6);
    NAME(Text7); NAME(Text8); NAME(Text9); NAME(Text10); NAME(Text11); NAME(Text12); NAME(Text13);
    NAME(Text14); NAME(Frame1); NAME(Label16); NAME(Text5); NAME(Label12); NAME(Check4); NAME(Command3D3);
    NAME(Command3D8); NAME(Command3D1); NAME(Command3D4); NAME(Label17); NAME(Label18); NAME(List1);
    NAME(List2); NAME(List3); NAME(List7); NAME(Label9); NAME(Command3D5); NAME(Command1); NAME(Label11);
    NAME(Text3); NAME(Label13); NAME(Text4); NAME(Command3D9); NAME(Label4); NAME(Label10); NAME(Picture1);
    NAME(Label5); NAME(Label7); NAME(Label8); NAME(Command3D2); NAME(Check5); NAME(Command3D7);
    NAME(SSCommand1); NAME(Command3D10);
#undef NAME
    Label1[0]->setObjectName(QStringLiteral("Label1_0"));
    Label1[1]->setObjectName(QStringLiteral("Label1_1"));
    Label3[0]->setObjectName(QStringLiteral("Label3_0"));
    Option1[0]->setObjectName(QStringLiteral("Option1_0"));
    Option1[1]->setObjectName(QStringLiteral("Option1_1"));

    connect(List1, &vplat::ListBox::Click, this, &Form1::List1_Click);
    connect(List2, &vplat::ListBox::Click, this, &Form1::List2_Click);
    connect(Command3D4, &QPushButton::clicked, this, &Form1::Command3D4_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command3D3, &QPushButton::clicked, this, &Form1::Command3D3_Click);
    connect(Command3D2, &QPushButton::clicked, this, &Form1::Command3D2_Click);
    connect(Command3D7, &QPushButton::clicked, this, &Form1::Command3D7_Click);
    connect(SSCommand1, &QPushButton::clicked, this, &Form1::SSCommand1_Click);
    connect(Command3D1, &QPushButton::clicked, this, &Form1::Command3D1_Click);
    connect(Command3D5, &QPushButton::clicked, this, &Form1::Command3D5_Click);
    connect(Command3D9, &QPushButton::clicked, this, &Form1::Command3D9_Click);
    connect(Command3D10, &QPushButton::clicked, this, &Form1::Command3D10_Click);
    connect(Command3D8, &QPushButton::clicked, this, &Form1::Command3D8_Click);

    // The font is looked up when the function is called, not now, so a later font change is taken
    // into account. Both functions are public members and can be replaced from outside before a
    // listing is made.
    NumberWidth = [this](const QString& text) { return vplat::TextWidthTw(font(), text); };
    // Evaluated anew for each listing, so a window left open past midnight prints the new date.
    ListingDate = [] { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); };
}

Form1::~Form1() = default;

// eventFilter compares the clicked widget with this list; a field missing from it keeps the normal
// double click behaviour of a line edit.
std::array<QLineEdit*, 14> Form1::TextFields() const {
    return {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13, Text14};
}

// The index in this array is the index of the item in the settings, shared by loading and saving,
// so the order must not change. Callers have to skip the null entry at index 3.
std::array<QLineEdit*, kSettingsItems> Form1::SettingsFieldBoxes() const {
    return {Text1, Text2, Text5, nullptr, Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13, Text14};
}

std::array<const std::array<QCheckBox*, 4>*, kStakeRows> Form1::StakeRows() const {
    return {&Check1, &Check2, &Check3, &Check6};
}

// Takes a snapshot of the ticks, indexed first by row and then by column. Later clicks do not
// alter the copy.
StakeBoxes Form1::StakeGrid() const {
    StakeBoxes boxes{};
    const auto rows = StakeRows();
    for (int r = 0; r < kStakeRows; ++r)
        for (int c = 0; c < kStakeColumns; ++c) boxes[size_t(r)][size_t(c)] = (*rows[size_t(r)])[size_t(c)]->isChecked();
    return boxes;
}

void Form1::showCritical(const QString& text) {
    vplat::MsgBox(text, vplat::MsgIcon::Critical, vplat::MsgButtons::Ok, site::MakerTitle(), this);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (QLineEdit* t : TextFields())
            if (watched == t) {
                // Returning true ends the event here; otherwise the line edit would go on to
                // handle the double click as a word selection.
                Text_DblClick(t);
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

// --- Start-up -------------------------------------------------------------------

void Form1::Form_Load() {
    // Centred on the screen, frame included; only the position changes.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // The origin of the area is added below because on a second monitor it need not be 0. On a
        // screen 1920 wide starting at x = 1920, a window 600 wide goes to 1920 + 660 = 2580.
        const QRect area = s->geometry();
        const QSize outer = frameGeometry().size();
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }

    // If the file cannot be read the window keeps the constructor's values: shifts of "0", 60 rows
    // a page and empty fine adjustments.
    const std::optional<QString> text = ReadText(SettingsPath(), filesize::kOneLine);
    if (!text) return;
    const SettingsFields fields = FieldsFromItems(ParseSettings(*text));
    const auto boxes = SettingsFieldBoxes();
    for (int i = 0; i < kSettingsItems; ++i)
        if (boxes[size_t(i)]) boxes[size_t(i)]->setText(fields.text[size_t(i)]);
    if (fields.markIndex) Option2[size_t(*fields.markIndex)]->setChecked(true);
}

void Form1::Text_DblClick(QLineEdit* field) {
    if (field) field->clear();
}

void Form1::List1_Click() {
    // The list index counts from 0 and is -1 without a selection, so index 0 is shown as 1 and a
    // cleared selection leaves the label alone.
    if (List1->ListIndex() >= 0) Label9->setText(Digits(List1->ListIndex() + 1));
}

void Form1::List2_Click() {
    if (List2->ListIndex() >= 0) Label9->setText(Digits(List2->ListIndex() + 1));
}

// --- Key loading ------------------------------------------------------------------

void Form1::Command3D4_Click() {
    // The key rows come back into view before the dialog opens, so this happens even if the user
    // then cancels.
    List2->hide();
    List1->show();
    List1->SetHorizontalExtent(4 * List1->width());

    const KeyDialogStart start = KeyOpenDialogStart(vplat::AppPath());
    CMDialog1.initDir = start.folder;
    // Without a suggested name the dialog keeps the file name it already holds from an earlier
    // use.
    if (start.name) CMDialog1.fileName = *start.name;
    CMDialog1.filter = keyfile::FileFilter();
    CMDialog1.filterIndex = 1;
    CMDialog1.defaultExt = keyfile::DefaultExtension();
    CMDialog1.overwritePrompt = false;
    // A cancelled dialog, a file that cannot be read or a first row that is
    // no key row leave the loaded key as it was.
    if (!CMDialog1.showOpen(this)) return;
    KeyRead read;
    {
        // The hourglass ends with this block, before a message box about a bad row can open.
        vplat::Hourglass hourglass;
        const std::optional<ItemReader> text = ItemReader::open(CMDialog1.fileName, filesize::kKey);
        if (!text) return;
        // ReadKey is handed the clearing of the lists as a callback, so the old rows are not
        // dropped before it has begun on the file.
        read = ReadKey(*text, [this] {
            // The key loaded before goes; the new rows take the memory it
            // leaves.
            List1->Clear();
            List2->Clear();
        });
        // Any other stop still delivers the rows read so far, and these replace the contents of
        // List1 with nothing selected.
        if (read.stop != KeyRead::Stop::BadFormat) {
            List1->ReplaceItems(read.rows);
            List1->SetListIndex(-1);
        }
    }
    if (read.stop == KeyRead::Stop::BadFormat) {
        showCritical(read.message);
        return;
    }
    // The rows before a row that does not fit are loaded.
    if (read.stop != KeyRead::Stop::None) showCritical(read.message);

    vplat::Hourglass hourglass;
    // Set only once the key is accepted, so after a rejected file the pick count still agrees with
    // the rows that remained in List1.
    EventsPerRow = read.eventsPerRow;
    Label18->hide();
    Label4->setText(SignText(double(List1->ListCount())));
    Label10->setText(Digits(EventsPerRow));
    BuildCombinationPanel(EventsPerRow);
}

void Form1::BuildCombinationPanel(int n) {
    // Every box built for an earlier key goes; box 0 stays.
    while (Check7.size() > 1) {
        // Deleting the widget also detaches it from the window. The pointer is then popped at once
        // so that Check7 never keeps a dangling entry for long.
        delete Check7.back();
        Check7.pop_back();
    }
    QCheckBox* box0 = Check7.front();
    // The singles box ticked by the load of a one-pick key is no choice of
    // the user's: a key of more picks would otherwise be bet as singles too.
    if (singlesTickedByLoad_) {
        // setChecked does not emit clicked, so this does not run the handler that treats a tick as
        // the user's own; the flag is reset by hand instead.
        box0->setChecked(false);
        singlesTickedByLoad_ = false;
    }
    const QStringList captions = CombinationCaptions(n);
    // With no captions for n the panel ends here with box 0 alone, still carrying its earlier
    // caption and visibility.
    if (captions.isEmpty()) return;
    box0->setText(captions.front());
    box0->show();
    for (int i = 1; i < captions.size(); ++i) {
        auto* box = new QCheckBox(captions[i], this);
        box->setFont(box0->font());
        // The top is derived from the last box in the vector, which is why each new box must be
        // appended before the next one is placed.
        PlaceTw(box, vplat::LeftTw(box0), vplat::TopTw(Check7.back()) + vplat::HeightTw(box0) + kPanelGap,
                vplat::WidthTw(box0), vplat::HeightTw(box0));
        box->setObjectName(QStringLiteral("Check7_%1").arg(i));
        // A child created after its window is already on screen stays hidden until it is shown
        // explicitly.
        box->show();
        Check7.push_back(box);
    }
    // The box of all n picks; a row too long for the coupon has none.
    if (n <= int(Check7.size())) {
        // Tested before the tick is set, so a tick the user had already made is not claimed by the
        // load. Loading a one-pick key into an unticked panel sets the flag; a three-pick key
        // loaded next clears box 0 and ticks box 2 instead.
        if (n == 1 && !box0->isChecked()) singlesTickedByLoad_ = true;
        // The box at index n - 1 stands for n picks, so n has to be at least 1 here.
        Check7[size_t(n - 1)]->setChecked(true);
    }
}

void Form1::Command1_Click() {
    // The selection in List1 wins; List2 is asked only when List1 has none. Command3D10_Click
    // clears the selection of List1 for this reason.
    int index = List1->ListIndex();
    if (index < 0) index = List2->ListIndex();
    if (index < 0) {
        showCritical(QStringLiteral("Nincs listasor kiválasztva "));
        return;
    }
    // The same index is removed from all three lists because their lines belong together. List2
    // and List3 may be empty or shorter, hence the check for each list.
    for (vplat::ListBox* list : {List1, List2, List3})
        if (index < list->ListCount()) list->RemoveItem(index);
    Label9->setText(Digits(List1->ListCount()));
}

// --- Stake grid ------------------------------------------------------------------------

void Form1::computeStake() {
    // The total is always recalculated from the whole grid, not adjusted by the box that changed.
    // This is why the four click procedures ignore their index.
    StakeSum = StakeTotal(StakeGrid());
    Label8->setText(StakeTotalText(StakeSum));
}

void Form1::Check1_Click(int) { computeStake(); }
void Form1::Check2_Click(int) { computeStake(); }
void Form1::Check3_Click(int) { computeStake(); }
void Form1::Check6_Click(int) { computeStake(); }

void Form1::RestoreStakeGrid() {
    // Each box that changes here emits toggled and so runs computeStake. StakeSum and Label8 pass
    // through intermediate totals and are right once the last box is set.
    const StakeBoxes boxes = BoxesForStake(SavedStake);
    const auto rows = StakeRows();
    // From the largest value down, as the amount is shared out.
    for (int r = kStakeRows - 1; r >= 0; --r)
        for (int c = kStakeColumns - 1; c >= 0; --c)
            (*rows[size_t(r)])[size_t(c)]->setChecked(boxes[size_t(r)][size_t(c)]);
}

void Form1::Command3D7_Click() {
    // Undoes the change of view made by Command3D10_Click; the rows in List2 are kept, only
    // hidden.
    List1->show();
    List1->SetListIndex(-1);
    List2->hide();
}

// --- Settings and exit ------------------------------------------------------------------

void Form1::Command3D3_Click() {
    // The radio buttons are exclusive, so the loop finds a single index; 0 would stand if none
    // were ticked.
    int mark = 0;
    for (int i = 0; i < 3; ++i)
        if (Option2[size_t(i)]->isChecked()) mark = i;
    // The text at index 3 stays empty, since the mark has no field and is passed to SettingsLine
    // as an index.
    std::array<QString, kSettingsItems> texts;
    const auto boxes = SettingsFieldBoxes();
    for (int i = 0; i < kSettingsItems; ++i)
        if (boxes[size_t(i)]) texts[size_t(i)] = boxes[size_t(i)]->text();
    const QString path = SettingsPath();
    // A file left read-only is made writable before it is replaced.
    MakeWritable(path);
    if (!WriteText(path, FromCp1250(SettingsLine(texts, mark)), filesize::kOneLine)) showCritical(SettingsSaveFailedMessage(path));
}

void Form1::Command3D2_Click() { vplat::EndProgram(); }

// --- Key conversion ------------------------------------------------------------------------

void Form1::SSCommand1_Click() {
    // Rows are all normalised before the save dialog opens, so a bad row ends the conversion with
    // nothing written. The key loaded in List1 takes no part in it.
    CMDialog1.initDir = vplat::AppPath();
    CMDialog1.filter = keyfile::FileFilter();
    CMDialog1.filterIndex = 1;
    CMDialog1.defaultExt = keyfile::DefaultExtension();
    CMDialog1.overwritePrompt = false;
    if (!CMDialog1.showOpen(this)) return;
    const std::optional<QStringList> lines = ReadLines(CMDialog1.fileName, filesize::kKey);
    if (!lines) return;
    QStringList rows;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const std::optional<QString> row = keyfile::NormaliseRow((*lines)[i]);
        if (!row) {
            showCritical(BadRowMessage(int(i + 1)));
            return;
        }
        if (!row->isEmpty()) rows << *row;
    }
    // The dialog object is shared with key loading and keeps its settings between uses, so the
    // prompt is switched on for saving and off again before each opening.
    CMDialog1.overwritePrompt = true;
    if (!CMDialog1.showSave(this)) return;
    if (!keyfile::WriteKeyFile(CMDialog1.fileName, rows)) {
        showCritical(keyfile::SaveFailedMessage(CMDialog1.fileName));
        return;
    }
    // Shows how many rows were written to the new file, which need not be the number of rows in
    // List1.
    Label4->setText(SignText(double(rows.size())));
}

// --- Coupon printing -----------------------------------------------------------------------

namespace {

QString PrinterFailedMessage(const QString& reason) {
    return QStringLiteral("A nyomtatás nem sikerült: ") + reason + QStringLiteral(" !");
}

QString UnprintableRowMessage(int rowNumber) {
    return QStringLiteral("A(z) %1. kulcssor hibás, nem nyomtatható !").arg(rowNumber);
}

}  // namespace

void Form1::Command3D1_Click() { printCoupons(PrintRun::All); }
void Form1::Command3D5_Click() { printCoupons(PrintRun::Selected); }
void Form1::Command3D9_Click() { printCoupons(PrintRun::Range); }

// Entry x of the result belongs to box x, that is to combinations of x + 1 picks. The vector is as
// long as the panel, so its length changes with the loaded key.
std::vector<bool> Form1::combinationTicks() const {
    std::vector<bool> ticks;
    for (const QCheckBox* box : Check7) ticks.push_back(box->isChecked());
    return ticks;
}

// Runs in a fixed order: choose the rows, check stake and key, then open the printer. Every
// refusal in the first part returns before a print job exists, while later stops must still pass
// endDoc().
void Form1::printCoupons(PrintRun run) {
    const QString rangeMessage = QStringLiteral("Hibás *tól-ig* beállítás!");
    // The openings: which rows.
    int selected = -1;
    // Kept as doubles because the user may type fractions; they are rounded to row indexes only
    // when the rows are printed.
    double first = 0, last = 0;
    if (run == PrintRun::Selected) {
        selected = List1->ListIndex();
        if (selected < 0) {
            showCritical(QStringLiteral("Nincs listasor kiválasztva "));
            return;
        }
    } else if (run == PrintRun::Range) {
        first = Val(Text3->text());
        last = Val(Text4->text());
        if (first == 0 || last == 0) {
            showCritical(rangeMessage);
            return;
        }
        // An end beyond the list is pulled back to the last row and the field corrected: with 40
        // rows, 100 becomes 40. With an empty list it becomes 0, and the run ends with the range
        // message.
        if (last > List1->ListCount()) {
            last = List1->ListCount();
            Text4->setText(Digits(List1->ListCount()));
        }
        // A range must start at a row of the list.
        if (first > last || !(std::nearbyint(first - 1) >= 0)) {
            // The start is tested after rounding. 0.4 gives nearbyint(-0.6) = -1 and is refused,
            // while 0.5 gives a negative zero, which passes as index 0.
            showCritical(rangeMessage);
            return;
        }
    }
    const bool weighted = run == PrintRun::All && Check5->isChecked();
    // Puts the optimal list on view and clears the selection of List1. The rows to print are still
    // taken from List1.
    if (weighted) Command3D10_Click();

    for (QRadioButton* o : Option2)
        if (o->isChecked()) MarkCharacter = o->text();
    // Reset first, so that a full run made with the stake check off does not keep the amount of an
    // earlier run.
    if (run == PrintRun::All) SavedStake = 0;
    // Only the check for an empty grid depends on this option. The ticks themselves go to
    // RowCoupons either way.
    if (Option1[0]->isChecked()) {
        computeStake();
        if (StakeSum == 0) {
            showCritical(QStringLiteral("Nincs befizetés megadva !"));
            return;
        }
        if (run == PrintRun::All) SavedStake = StakeSum;
    }
    if (List1->ListCount() == 0) {
        showCritical(QStringLiteral("Nincs kulcs betöltve !"));
        return;
    }
    if (Check4->isChecked()) showCritical(QStringLiteral("A nyomtatás egy szelvény lap-dobásával indul !"));

    // Held in an optional so that it can be ended by reset() before the closing messages, ahead of
    // the end of the function.
    std::optional<vplat::Hourglass> hourglass(std::in_place);
    // Read once for the whole run, so all rows share the same positions. The nine fine adjustments
    // must be passed in the order Text6 to Text14.
    const CouponSettings settings = ReadCouponSettings(
        Text1->text(), Text2->text(),
        {Text6->text(), Text7->text(), Text8->text(), Text9->text(), Text10->text(), Text11->text(),
         Text12->text(), Text13->text(), Text14->text()});
    std::unique_ptr<vplat::Printer> printer = vplat::OpenPrinter();
    printer->setFontName(QStringLiteral("times new roman"));
    printer->setScale(vplat::Printer::Scale::Millimetres);
    printer->setFontBold(true);
    printer->setFontSize(9);
    // Feeds one page before the first coupon. printRow itself makes no feed before a row's first
    // coupon, so this does not double up.
    if (Check4->isChecked()) printer->newPage();
    // Ticks and stakes are copied before the first row, which gives every coupon of the run the
    // same bets.
    const std::vector<bool> combination = combinationTicks();
    const StakeBoxes stake = StakeGrid();

    // One key row: Printed, Skipped (too long, the user passed it over) or
    // Stopped (the run ends here, with `stopMessage` when there is one).
    enum class Row { Printed, Skipped, Stopped };
    QString stopMessage;
    auto printRow = [&](int index) {
        // Set before any check, so after a stop PrintRow still points at the row that caused it.
        PrintRow = index;
        const QString row = List1->List(index);
        if (keyfile::PickCount(row) > kMaxCouponPicks) {
            const vplat::MsgResult answer = vplat::MsgBox(
                QStringLiteral("20-nál több esemény nem lehet ! OK -> kihagy, Mégsem -> kilép"),
                vplat::MsgIcon::Critical, vplat::MsgButtons::OkCancel, site::MakerTitle(), this);
            // Cancel returns Stopped without a stopMessage, as the user has already seen the
            // reason and needs no second box.
            return answer == vplat::MsgResult::Ok ? Row::Skipped : Row::Stopped;
        }
        // A pick the coupon cannot hold is never printed as another bet.
        if (!keyfile::CheckRow(row, keyfile::Outcomes::LettersOrDigits).ok()) {
            stopMessage = UnprintableRowMessage(index + 1);
            return Row::Stopped;
        }
        const std::vector<Coupon> coupons = RowCoupons(settings, row, index + 1, combination, stake);
        for (size_t k = 0; k < coupons.size(); ++k) {
            // Feeds only between the coupons of one row; the feeds between rows are made by the
            // loops below. Two rows of three coupons each take 2 + 1 + 2 = 5 feeds for six pages.
            if (k > 0) printer->newPage();
            printer->setCurrentX(HeaderPosition(settings).x);
            printer->setCurrentY(HeaderPosition(settings).y);
            // Has to be set for each coupon, because the marks of the one before left the printer
            // on "arial black".
            printer->setFontName(QStringLiteral("times new roman"));
            printer->print(site::CouponHeader());
            printer->setCurrentX(RowNumberPosition(settings).x);
            printer->setCurrentY(RowNumberPosition(settings).y);
            printer->print(coupons[k].rowNumber);
            printer->setFontName(QStringLiteral("arial black"));
            for (const Position& mark : coupons[k].marks) {
                printer->setCurrentX(mark.x);
                printer->setCurrentY(mark.y);
                printer->print(MarkCharacter);
            }
        }
        // Failure is looked at once a row, after its coupons have been sent, not after each mark.
        return printer->failed() ? Row::Stopped : Row::Printed;
    };

    if (!printer->failed()) {
        if (run == PrintRun::All) {
            bool completed = true;
            for (int index = 0; index < List1->ListCount(); ++index) {
                const Row r = printRow(index);
                if (r == Row::Stopped) {
                    completed = false;
                    break;
                }
                // A skipped row printed nothing, so it gets no feed and the next row uses the page
                // already waiting.
                if (r == Row::Printed && index != List1->ListCount() - 1) printer->newPage();
            }
            // One past the last index marks a run that went through to the end; a stopped run
            // leaves a smaller value. The test at the end of the function relies on this.
            if (completed) PrintRow = List1->ListCount();
        } else if (run == PrintRun::Selected) {
            // The result can be ignored, since a failure is kept by the printer and a bad row by
            // stopMessage, and both are examined below.
            printRow(selected);
        } else {
            // Both ends rounded to the nearest row (halves to the even
            // one); the rows between them one by one.
            const int from = int(std::nearbyint(first - 1)), to = int(std::nearbyint(last - 1));
            for (int index = from; index <= to; ++index) {
                const Row r = printRow(index);
                if (r == Row::Stopped) break;
                if (r == Row::Printed && index != to) printer->newPage();
            }
        }
    }
    // Whatever was printed goes out, also when the run stopped early. A
    // printer that is missing or failed stops the run with a message.
    printer->endDoc();
    hourglass.reset();
    // A printer failure is reported in preference to stopMessage, and in both cases the stake grid
    // is left as it is.
    if (printer->failed()) {
        showCritical(PrinterFailedMessage(printer->error()));
        return;
    }
    if (!stopMessage.isEmpty()) {
        showCritical(stopMessage);
        return;
    }
    // Only a weighted run that reached the end sets the stakes back and returns to the key rows.
    // After an early stop the optimal list stays on view.
    if (weighted && PrintRow == List1->ListCount()) {
        RestoreStakeGrid();
        Command3D7_Click();
    }
}

// --- Optimal list ------------------------------------------------------------------------------

void Form1::Command3D10_Click() {
    // Without a key the view is not switched, so List1 stays visible.
    if (List1->ListCount() == 0) return;
    List1->SetListIndex(-1);
    List2->Clear();
    List3->Clear();
    List1->hide();
    List2->show();
    List2->SetHorizontalExtent(3 * List2->width());
    QStringList items;
    // If the file cannot be opened, items stays empty and the steps below run with an empty list.
    if (std::optional<ItemReader> reader = ItemReader::open(vplat::ProgramFile(OptimalListFileName()), filesize::kKey)) {
        while (!reader->atEnd()) items << reader->next();
    }
    // The lines go in as read, while List2 receives what OptimalList derives from them and the key
    // rows. Command1_Click later removes equal indexes from both.
    List3->AddItems(items);
    List2->AddItems(OptimalList(items, List1->Items()));
}

// --- A4 listing --------------------------------------------------------------------------------

void Form1::Command3D8_Click() {
    if (List1->ListCount() == 0) return;
    // Taken before the question is asked, so the listing uses the value that was in the field when
    // the command was given.
    const int perColumn = LinesPerColumn(Text5->text());
    if (vplat::MsgBox(QStringLiteral("A betöltött kulcs A4-s lapra nyomtatása !"), vplat::MsgIcon::Critical,
                      vplat::MsgButtons::OkCancel, site::MakerTitle(), this) != vplat::MsgResult::Ok)
        return;
    std::optional<vplat::Hourglass> hourglass(std::in_place);
    const QStringList lines = ListingLines(List1->Items());
    // Replaces the lines of the previous listing. Printing works from the local list, not from
    // this copy.
    List7->ReplaceItems(lines);

    std::unique_ptr<vplat::Printer> printer = vplat::OpenPrinter();
    printer->setFontName(QStringLiteral("times new roman"));
    // Twips, because NumberWidth measures in twips and the positions of the plan are passed on
    // unchanged.
    printer->setScale(vplat::Printer::Scale::Twips);
    printer->setFontSize(12);
    using Kind = ListingStep::Kind;
    // The layout is worked out completely by ListingPlan; the loop only carries out its steps in
    // order. Bold and position hold until a later step changes them, so steps cannot be reordered
    // or left out.
    for (const ListingStep& step : ListingPlan(lines, perColumn, site::ListingHeader(), ListingDate(), NumberWidth)) {
        // Ends the loop at the first failure instead of sending the remaining steps; the message
        // follows after endDoc().
        if (printer->failed()) break;
        switch (step.kind) {
        case Kind::NewPage: printer->newPage(); break;
        case Kind::Bold: printer->setFontBold(step.value != 0); break;
        case Kind::EmptyLine: printer->print(QString()); break;
        case Kind::SetX: printer->setCurrentX(step.value); break;
        case Kind::SetY: printer->setCurrentY(step.value); break;
        case Kind::Print: printer->print(step.text, step.keepLine); break;
        }
    }
    printer->endDoc();
    // Ended here so that the hourglass is gone before a failure message opens.
    hourglass.reset();
    if (printer->failed()) showCritical(PrinterFailedMessage(printer->error()));
}

}  // namespace varprinto
