/*
 * Builds the key filter's window and carries a key through it: a file is read into List1, its
 * events are numbered and named on the tick boxes, a filter writes the rows it keeps to List2, and
 * these are saved or moved back to List1 for another pass. EventIndex, EventCount and the boxes
 * are derived from List1, so BuildEventIndex has to follow when a new set of rows is put there.
 * The filters read the marked ids, bounds and outcome choice when run. Form_Load completes the
 * boxes and has to run once, after the constructor.
 */
#include "filter/form1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "common/filesizes.h"
#include "common/keyfile.h"
#include "common/lastkeypath.h"
#include "common/leadnum.h"
#include "common/numfmt.h"
#include "common/sitesettings.h"
#include "common/textfile.h"
#include "filter/distribution.h"
#include "filter/keyload.h"
#include "filter/rowfilters.h"
#include "filter/zuzeze2.h"
#include "platform/fonts.h"
#include "platform/hoverhelp.h"
#include "platform/listbox.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/twips.h"

using vplat::PlaceTw;

namespace zuzeze {

namespace {
// The designed place and size of box 0; the others are placed from it.
constexpr int kBoxLeft = 135, kBoxTop = 135, kBoxWidth = 795, kBoxHeight = 225;
constexpr int kBoxRows = 16;

}  // namespace

QString Form1::Caption() {
    return QStringLiteral("    VARMOLA web  kulcsokra szűrő használata") + QString(52, QLatin1Char(' ')) +
           site::MakerTitle();
}

// Makes the controls in an order that later steps depend on: the hover help needs the status
// panel, and the hover texts and signal connections need the controls they name. Only box 0 exists
// when this returns.
Form1::Form1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption());
    setWindowIcon(QIcon(vplat::ProgramPicture(QStringLiteral("varmolaweb.png"))));
    setFont(vplat::WindowFont());
    setFixedSize(vplat::Px(kClientWidth), vplat::Px(kClientHeight));
    // Without tracking, Qt reports mouse moves only while a button is held, and a plain move over
    // the window would not clear the panel.
    setMouseTracking(true);

    auto label = [this](const QString& text, int left, int top, int width, int height) {
        auto* l = new QLabel(text, this);
        PlaceTw(l, left, top, width, height);
        return l;
    };
    auto button = [this](const QString& caption, int left, int top, int width, int height) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        // The Tab key can reach the button, but a click on it leaves the keyboard focus where it
        // was, for example in a bound being typed.
        b->setFocusPolicy(Qt::TabFocus);
        PlaceTw(b, left, top, width, height);
        return b;
    };

    // Box 0 as designed; boxes 1 to 47 are made at start-up.
    auto* box0 = new QCheckBox(this);
    PlaceTw(box0, kBoxLeft, kBoxTop, kBoxWidth, kBoxHeight);
    Check3D1.push_back(box0);

    // The warning, the headings and the two key lists.
    Shape1 = new QFrame(this);
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setStyleSheet(QStringLiteral("border: 1px solid black; border-radius: 3px;"));
    PlaceTw(Shape1, 2820, 345, 105, 105);
    Label11 = label(QStringLiteral("Szürt kulcsra a garantált találatok nem érvényesek !"), 2985, 285, 6500, 225);
    Label5[0] = label(QStringLiteral("Szűrés előtt"), 2820, 570, 3270, 225);
    Label5[1] = label(QStringLiteral("Szűrés után"), 6225, 570, 3270, 225);
    List1 = new vplat::ListBox(this, true);
    PlaceTw(List1, 2820, 810, 3270, 2985);
    List2 = new vplat::ListBox(this, false);
    PlaceTw(List2, 6225, 810, 3270, 2985);
    List3 = new vplat::ListBox(this, false);
    List3->setFont(vplat::FixedsysFont());  // its columns are laid out with blanks
    // List3 covers exactly the place of List1, so whoever shows one of the two has to hide the
    // other.
    PlaceTw(List3, 2820, 810, 3270, 2985);
    List3->hide();
    List4 = new vplat::ListBox(this, true);
    List4->hide();

    // The counts under the lists, the reuse and the manual deletion.
    Label3[0] = label(QStringLiteral("Szelvényszám :"), 2820, 3870, 1200, 225);
    Label4[0] = label(QString(), 4020, 3870, 840, 225);
    Command3D7 = button(QStringLiteral("<- Új szűrés"), 4920, 3825, 1140, 315);
    Label3[1] = label(QStringLiteral("Szelvényszám :"), 6225, 3870, 1200, 225);
    Label4[1] = label(QString(), 7425, 3870, 900, 225);
    Command3D13 = button(QStringLiteral("Kézi törlés"), 8355, 3825, 1140, 315);
    Label7 = label(QStringLiteral("Játéktipus"), 2820, 4275, 1000, 225);
    Label6 = label(QString(), 3840, 4275, 600, 225);
    Label8 = label(QStringLiteral("Esemény db. :"), 6225, 4275, 1200, 225);
    Label9 = label(QString(), 7425, 4275, 900, 225);
    Label10 = label(QString(), 135, 4560, 795, 225);

    // The bounds, the filters and the outcome choice.
    Label1 = label(QStringLiteral("Minimum  :"), 135, 4950, 840, 225);
    Text1 = new QLineEdit(this);
    PlaceTw(Text1, 975, 4905, 690, 285);
    Label2 = label(QStringLiteral("Maximum :"), 1785, 4950, 840, 225);
    Text2 = new QLineEdit(this);
    PlaceTw(Text2, 2625, 4905, 690, 285);
    Command3D4 = button(QStringLiteral("Favorizálás"), 3435, 4875, 1275, 345);
    Command3D6 = button(QStringLiteral("H,D,V / sor"), 4800, 4875, 1275, 345);
    const QString outcomes[3] = {QStringLiteral("H"), QStringLiteral("D"), QStringLiteral("V")};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(outcomes[i], this);
        PlaceTw(o, 6165 + i * 480, 4920, 465, 255);
        o->setObjectName(QStringLiteral("Option3D1_%1").arg(i));
        Option3D1.push_back(o);
    }
    // Radio buttons of one parent exclude each other, so from here on one outcome is chosen at any
    // time and selectedOutcome can treat H as the remaining case.
    Option3D1[0]->setChecked(true);
    Command3D9 = button(QStringLiteral("Tapadás"), 7635, 4875, 915, 345);
    Command3D12 = button(QStringLiteral("Csoport"), 8610, 4875, 915, 345);

    // The bottom row.
    Command3D5 = button(QStringLiteral("Törlés"), 135, 5445, 1050, 420);
    Command3D10 = button(QStringLiteral("Eloszlás I"), 1275, 5445, 1200, 420);
    Command3D11 = button(QStringLiteral("II."), 2565, 5445, 600, 420);
    Command3D3 = button(QStringLiteral("Kulcs betölt"), 3255, 5445, 1500, 420);
    Picture1 = new QLabel(this);
    PlaceTw(Picture1, 5010, 5415, 480, 480);
    Picture1->setPixmap(vplat::ProgramPicture(QStringLiteral("varmolaweb.png"))
                            .scaled(vplat::Px(480), vplat::Px(480), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Command3D2 = button(QStringLiteral("Új kulcs ment"), 5745, 5445, 1500, 420);
    Command3D1 = button(QStringLiteral("Kilép"), 8325, 5445, 1200, 420);

    Panel3D1 = new vplat::StatusPanel(this);
    PlaceTw(Panel3D1, 0, 6240, kClientWidth, 450);

// The macro turns the member's own name into its object name, so renaming a member changes the
// object name too. Members kept in arrays have no such single name and get a numbered one below.
#define NAME(control) control->setObjectName(QStringLiteral(#control))
    NAME(List1); NAME(List2); NAME(List3); NAME(List4); NAME(Label11); NAME(Shape1); NAME(Label7);
    NAME(Label6); NAME(Label8); NAME(Label9); NAME(Label10); NAME(Label1); NAME(Label2); NAME(Text1);
    NAME(Text2); NAME(Command3D1); NAME(Command3D2); NAME(Command3D3); NAME(Command3D4); NAME(Command3D5);
    NAME(Command3D6); NAME(Command3D7); NAME(Command3D9); NAME(Command3D10); NAME(Command3D11);
    NAME(Command3D12); NAME(Command3D13); NAME(Picture1); NAME(Panel3D1);
#undef NAME
    for (int i = 0; i < 2; ++i) {
        Label5[size_t(i)]->setObjectName(QStringLiteral("Label5_%1").arg(i));
        Label3[size_t(i)]->setObjectName(QStringLiteral("Label3_%1").arg(i));
        Label4[size_t(i)]->setObjectName(QStringLiteral("Label4_%1").arg(i));
    }
    box0->setObjectName(QStringLiteral("Check3D1_0"));

    hover_ = new vplat::HoverHelp(Panel3D1, this);
    attachHoverTexts();
    for (QLineEdit* t : {Text1, Text2}) t->installEventFilter(this);

    // The clicked signal comes from the user's clicks and not from setChecked, so the handlers can
    // tick and untick boxes without calling themselves again.
    connect(box0, &QCheckBox::clicked, this, [this] { Check3D1_Click(0); });
    connect(Command3D5, &QPushButton::clicked, this, &Form1::Command3D5_Click);
    connect(Command3D1, &QPushButton::clicked, this, &Form1::Command3D1_Click);
    connect(Command3D3, &QPushButton::clicked, this, &Form1::Command3D3_Click);
    connect(Command3D4, &QPushButton::clicked, this, &Form1::Command3D4_Click);
    connect(Command3D6, &QPushButton::clicked, this, &Form1::Command3D6_Click);
    connect(Command3D9, &QPushButton::clicked, this, &Form1::Command3D9_Click);
    connect(Command3D2, &QPushButton::clicked, this, &Form1::Command3D2_Click);
    connect(Command3D7, &QPushButton::clicked, this, &Form1::Command3D7_Click);
    connect(Command3D13, &QPushButton::clicked, this, &Form1::Command3D13_Click);
    connect(Command3D10, &QPushButton::clicked, this, &Form1::Command3D10_Click);
    connect(Command3D11, &QPushButton::clicked, this, &Form1::Command3D11_Click);
    connect(Command3D12, &QPushButton::clicked, this, &Form1::Command3D12_Click);
    // A scrolling widget receives its mouse events on its viewport, so a filter on List3 itself
    // would miss the double click. The two text fields get theirs directly.
    List3->viewport()->installEventFilter(this);
}

Form1::~Form1() = default;

void Form1::attachHoverTexts() {
    const QString boxText = QStringLiteral("Itt lehet bejelölni, hogy mely események a kiválasztottak-kiemeltek !");
    // Form_Load reads this text back from box 0 and gives it to the other boxes, so box 0 must
    // have it before then.
    hover_->attach(Check3D1[0], boxText);
    const std::pair<QWidget*, QString> texts[] = {
        {Command3D4, QStringLiteral("Végrehajtja a szűrést a kijelölt eseményekre, elkészíti az új kulcsot ( min,max beállítandó) !")},
        {Command3D6, QStringLiteral("Végrehajtja a szűrést a megadott min,max H,D,V lehetőségekre (tetszőleges pozícióban), új kulcs !")},
        {Command3D9, QStringLiteral("Végrehajtja a szűrést a H,D,V tapadásokra, elkészíti az új kulcsot ( minimum nem számít ) !")},
        {Command3D12, QStringLiteral("Végrehajtja a szűrést a kijelölt csoportra (elkészíti az új kulcsot) !")},
        {Command3D13, QStringLiteral("A kijelölt sort törli a baloldali listából !")},
        {Command3D7, QStringLiteral("A szűrt kulcs átmásolása mint újra szűrendő kulcs !")},
        {Command3D5, QStringLiteral("Törli a kijelöléseket !")},
        {Command3D10, QStringLiteral("A szűrés előtti kulcs eloszlásást vizsgálhatjuk !")},
        {Command3D11, QStringLiteral("A szűrés utáni kulcs eloszlásást vizsgálhatjuk !")},
        {Command3D3, QStringLiteral("A szűrendő kulcs betöltése !")},
        {Command3D2, QStringLiteral("Az uj - szürt kulcs mentése !")},
        {Command3D1, QStringLiteral("A program befejezése !")},
        {Text1, QStringLiteral("Itt lehet beállítani a *szűrések* minimum, maximum feltételeit !")},
        {Text2, QStringLiteral("Itt lehet beállítani a *szűrések* minimum, maximum feltételeit !")},
        {List3, QStringLiteral("Dupla click -> lista eltüntetése !")},
    };
    for (const auto& [control, text] : texts) hover_->attach(control, text);
    const QString optionText =
        QStringLiteral("Itt lehet kiválasztani, hogy milyen kimenetelre vizsgálja a minimum, maximum feltételeket !");
    for (QRadioButton* o : Option3D1) hover_->attach(o, optionText);
}

// Makes the remaining boxes as copies of box 0, taking its place, size and hover text from the box
// itself, so moving or resizing box 0 in the constructor moves the whole grid. A second call would
// append the same boxes again.
void Form1::Form_Load() {
    QCheckBox* box0 = Check3D1[0];
    const int top0 = vplat::TopTw(box0), left0 = vplat::LeftTw(box0);
    const int width0 = vplat::WidthTw(box0), height0 = vplat::HeightTw(box0);
    const QString boxText = hover_->textOf(box0);
    for (int i = 1; i < kBoxes; ++i) {
        // Boxes run down a column of 16 before the next one starts. Box 17 is in column 1, row 1;
        // with the designed sizes its left edge is 135 + (795 + 40) = 970 and its top is 135 +
        // (225 + 50) = 410.
        const int column = i / kBoxRows, row = i % kBoxRows;
        auto* box = new QCheckBox(this);
        PlaceTw(box, left0 + column * (width0 + 40), top0 + row * (height0 + 50), width0, height0);
        box->setObjectName(QStringLiteral("Check3D1_%1").arg(i));
        hover_->attach(box, boxText);
        connect(box, &QCheckBox::clicked, this, [this, i] { Check3D1_Click(i); });
        // Qt keeps a child hidden when it is added to a window already on the screen, so the box
        // is shown explicitly.
        box->show();
        Check3D1.push_back(box);
    }
}

void Form1::showCritical(const QString& text) {
    vplat::MsgBox(text, vplat::MsgIcon::Critical, vplat::MsgButtons::Ok, site::MakerTitle(), this);
}

void Form1::Check3D1_Click(int index) {
    if (index < 0 || index >= int(Check3D1.size())) return;
    // A box without text stands for no event. Its tick is taken back at once, and the count and
    // the marked ids stay as they were.
    if (Check3D1[size_t(index)]->text().isEmpty()) {
        Check3D1[size_t(index)]->setChecked(false);
        return;
    }
    // Count and ids are rebuilt from all boxes instead of being adjusted for the one clicked, so
    // they cannot drift from what the boxes show. MarkedIds is used from slot 1: box 0 belongs to
    // slot 1, box 47 to slot 48, and a box that is not ticked leaves 0 in its slot.
    TickedCount = 0;
    for (size_t i = 0; i < Check3D1.size(); ++i) {
        MarkedIds[i + 1] = 0;
        if (!Check3D1[i]->text().isEmpty() && Check3D1[i]->isChecked()) {
            ++TickedCount;
            MarkedIds[i + 1] = float(Val(Check3D1[i]->text()));
        }
    }
    Label10->setText(Digits(TickedCount));
}

void Form1::Command3D5_Click() {
    Text1->setText(QString());
    Text2->setText(QString());
    // The slots are zeroed here because unticking a box from code does not run Check3D1_Click.
    for (size_t i = 0; i < Check3D1.size(); ++i) {
        MarkedIds[i + 1] = 0;
        Check3D1[i]->setChecked(false);
    }
    Label10->setText(QString());
}

void Form1::Command3D1_Click() { vplat::EndProgram(); }

void Form1::closeEvent(QCloseEvent* event) {
    // Closing the window ends the program, as "Kilép" does.
    event->accept();
    vplat::EndProgram();
}

void Form1::Text1_DblClick() { Text1->setText(QString()); }
void Form1::Text2_DblClick() { Text2->setText(QString()); }

void Form1::Form_MouseMove() { Panel3D1->SetCaption(QString()); }

// A control that does not handle a mouse move passes it on to its parent, so a move arriving here
// may still be over a label. The lookup by position tells the two cases apart.
void Form1::mouseMoveEvent(QMouseEvent* event) {
    // Only a move over the bare window (or the oval mark) clears the panel.
    QWidget* under = childAt(event->position().toPoint());
    if (!under || under == Shape1) Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

// Handles the double clicks that arrive at the child controls. Returning true ends the event
// there, so a text field is emptied without also selecting a word; all other events go on as
// usual.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == List3->viewport()) {
            List3_DblClick();
            return true;
        }
        if (watched == Text1) {
            Text1_DblClick();
            return true;
        }
        if (watched == Text2) {
            Text2_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Key load

void Form1::Command3D3_Click() {
    const KeyDialogStart start = KeyOpenDialogStart(vplat::AppPath());
    CMDialog1.initDir = start.folder;
    // Loading and saving share CMDialog1. When no name is suggested, the one left from the
    // dialog's last use stays.
    if (start.name) CMDialog1.fileName = *start.name;
    CMDialog1.filter = keyfile::FileFilter();
    CMDialog1.filterIndex = 1;
    CMDialog1.defaultExt = keyfile::DefaultExtension();
    CMDialog1.overwritePrompt = false;
    if (!CMDialog1.showOpen(this)) return;
    // A file that cannot be read, or is larger than the bound for keys, gives no reader. The load
    // then ends without a message and the key in the lists stays.
    std::optional<ItemReader> items = ItemReader::open(CMDialog1.fileName, filesize::kKey);
    if (!items) return;

    // The whole file is read and checked before anything changes.
    KeyRead read;
    {
        // The inner block destroys the hourglass before the message box below can open.
        vplat::Hourglass hourglass;
        read = ReadKey(std::move(*items), [this] {
            // The key loaded before goes, and its filtered key, which would
            // otherwise be saved; the new rows take the memory they leave.
            List1->Clear();
            List2->Clear();
        });
        // On any other stop the labels, the numbering and the boxes are not touched, and the
        // reason is shown after the block.
        if (read.stop == KeyRead::Stop::None) {
            List1->ReplaceItems(read.rows);
            Label4[1]->setText(QString());
            BuildEventIndex();
            List3->hide();
            List1->show();
            List1->SetHorizontalExtent(3 * List1->width());
            List2->SetHorizontalExtent(3 * List2->width());
        }
    }
    if (read.stop != KeyRead::Stop::None) showCritical(read.message);
}

// Derives the event numbering, the labels and the boxes from the rows now in List1, so the rows
// must be in place before the call. Bounds and ticks are reset because they were chosen for the
// previous key.
void Form1::BuildEventIndex() {
    Label4[0]->setText(SignText(double(List1->ListCount())));
    const EventNumbering n = NumberEvents(List1->Items());
    Label6->setText(Digits(n.picksPerRow));
    EventIndex = n.eventIndex;
    EventCount = n.eventCount;
    TipCellCount = n.tipCellCount;
    Label9->setText(Digits(EventCount));
    Text1->setText(QString());
    Text2->setText(QString());
    // All boxes are emptied before any is filled, since a key with fewer events would otherwise
    // leave ids of the old key on the last boxes.
    for (size_t k = 0; k < Check3D1.size(); ++k) {
        MarkedIds[k + 1] = 0;
        Check3D1[k]->setText(QString());
        Check3D1[k]->setChecked(false);
    }
    for (size_t k = 0; k < n.boxIds.size() && k < Check3D1.size(); ++k) {
        Check3D1[k]->setText(QString::number(n.boxIds[k]));
        // Each box that gets an id also has it in its slot, though it is not ticked yet. The first
        // click on such a box makes Check3D1_Click rebuild the slots from the ticks alone.
        MarkedIds[k + 1] = float(n.boxIds[k]);
    }
    Label10->setText(QString());
}

// ---------------------------------------------------------------------------
// Filtered-key reuse and manual row deletion

void Form1::Command3D7_Click() {
    // Besides having nothing to move, an empty list would make rows.last() below invalid.
    if (List2->ListCount() == 0) return;
    // The filters keep the order of the loaded key, so the sorted list takes
    // the rows in the order they stand.
    const QStringList rows = List2->Items();
    // The local copy of the rows keeps them available after List2 is cleared.
    List1->ReplaceItems(rows);
    List2->Clear();
    Label4[1]->setText(QString());
    // This call also sets Label6 from its own numbering, so the line that sets that label again
    // has to stay after it.
    BuildEventIndex();
    // The picks-per-row label follows the last row of the filtered key.
    Label6->setText(Digits(keyfile::PickCount(rows.last())));
    // A distribution table describes the key it was made from: it goes.
    List3_DblClick();
}

// Removes the selected row from List1 and refreshes only the row count. The events are not
// renumbered: the rows that remain name events that already have a number, so EventIndex still
// covers them.
void Form1::Command3D13_Click() {
    const int i = List1->ListIndex();
    if (i < 0) return;
    List1->RemoveItem(i);
    // With the selection gone, pressing the button again does nothing until another row is chosen.
    List1->SetListIndex(-1);
    Label4[0]->setText(Digits(List1->ListCount()));
}

// ---------------------------------------------------------------------------
// Distribution table

void Form1::Command3D10_Click() { showDistribution(List1); }
void Form1::Command3D11_Click() { showDistribution(List2); }

// Shows the table of either list in the place of List1. One numbering serves both, because the
// rows in List2 were filtered from the key in List1. An empty source leaves the view unchanged.
void Form1::showDistribution(const vplat::ListBox* source) {
    if (source->ListCount() == 0) return;
    List3->ReplaceItems(DistributionLines(source->Items(), EventIndex, EventCount));
    List1->hide();
    List3->show();
}

void Form1::List3_DblClick() {
    List1->show();
    List3->hide();
}

// ---------------------------------------------------------------------------
// The tip window

void Form1::Command3D12_Click() {
    if (List1->ListCount() == 0) {
        showCritical(NoKeyLoadedMessage());
        return;
    }
    // The window works on this form through the reference and is destroyed when the method
    // returns, so no pointer to it may be kept.
    zuzeze2 window(*this);
    window.Form_Load();
    vplat::ShowModal(window);
}

// ---------------------------------------------------------------------------
// Row filters

QChar Form1::selectedOutcome() const {
    if (Option3D1[1]->isChecked()) return u'D';
    if (Option3D1[2]->isChecked()) return u'V';
    return u'H';
}

void Form1::Command3D4_Click() { runFilter(Filter::Favourites); }
void Form1::Command3D6_Click() { runFilter(Filter::OutcomeCount); }
void Form1::Command3D9_Click() { runFilter(Filter::Run); }

// Reads the bounds, picks the function that gives a row its number, and replaces List2 with the
// rows whose number fits the bounds. List1 is not changed, so another filter can start from the
// same key.
void Form1::runFilter(Filter filter) {
    if (List1->ListCount() == 0) {
        showCritical(NoKeyLoadedMessage());
        return;
    }
    double lower = 0;
    // The run filter has no minimum: the field is emptied to show this and the lower bound stays
    // 0.
    if (filter == Filter::Run) {
        Text1->setText(QString());
    } else {
        lower = Val(Text1->text());
    }
    double upper = Val(Text2->text());
    // A maximum of 0 counts as not given and becomes the number of events. With 14 events an empty
    // field turns into 14, which is also written back so the user sees the bound in use.
    if (upper == 0) {
        upper = Val(Label9->text());
        Text2->setText(QString::number(upper, 'g', 15));
    }
    // Bounds that exclude each other leave List2 as it was. The default maximum is already filled
    // in by then: a minimum of 20 with 14 events and no maximum stops here with 14 in the field.
    if (filter != Filter::Run && upper < lower) return;

    vplat::Hourglass hourglass;
    const QChar outcome = selectedOutcome();
    std::function<int(QStringView)> measure;
    // Declared outside the switch because the lambda holds a reference to it and is called later,
    // by FilterRows; a table local to the case would be gone by then.
    std::vector<bool> favourite;
    switch (filter) {
    case Filter::Favourites: {
        // Slot 0 is skipped, as no box belongs to it. Boxes that are not marked go along as 0.
        favourite = FavouriteTable(std::vector<double>(MarkedIds.begin() + 1, MarkedIds.end()));
        measure = [&favourite](QStringView row) { return FavouriteCount(row, favourite); };
        break;
    }
    case Filter::OutcomeCount:
        measure = [outcome](QStringView row) { return OutcomeCount(row, outcome); };
        break;
    case Filter::Run:
        measure = [outcome](QStringView row) { return LongestRun(row, outcome); };
        break;
    }
    List2->ReplaceItems(FilterRows(List1->Items(), measure, lower, upper));
    Label4[1]->setText(Digits(List2->ListCount()));
}

// ---------------------------------------------------------------------------
// Key save

void Form1::Command3D2_Click() {
    // The filtered key goes first. When List2 has no rows, whether no filter was run or none of
    // the rows passed, the loaded key is saved instead.
    const vplat::ListBox* source = List2->ListCount() > 0 ? List2 : List1;
    if (source->ListCount() == 0) return;
    CMDialog1.initDir = vplat::AppPath();
    CMDialog1.fileName = keyfile::DefaultFileName();
    CMDialog1.filter = keyfile::FileFilter();
    CMDialog1.filterIndex = 1;
    CMDialog1.defaultExt = keyfile::DefaultExtension();
    // The prompt is set on each use because loading switches it off in the same dialog object.
    CMDialog1.overwritePrompt = true;
    if (!CMDialog1.showSave(this)) return;
    // Written whole or not at all; the path of the key saved last is recorded
    // only for a key that was saved.
    if (!keyfile::WriteKeyFile(CMDialog1.fileName, source->Items())) {
        showCritical(keyfile::SaveFailedMessage(CMDialog1.fileName));
        return;
    }
    WriteLastKeyPath(vplat::AppPath() + QLatin1Char('/') + LastKeyPathFileName(), CMDialog1.fileName);
}

}  // namespace zuzeze
