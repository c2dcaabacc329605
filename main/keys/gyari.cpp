/*
 * Lets the user pick a ready key from a list of descriptions and puts it, filled with the odds
 * marked in the main window, into that window's lists. Form_Load reads the index into List1; a
 * click copies a line to Text1, and Command3 works from that text, which may have been edited
 * since. List2 is a second view of the same descriptions, tied to List1 through DescCodes.
 * Additions and deletions live only in List1 until WriteIndexBack, which Command3 and Command4
 * reach. After the modal run the caller reads KeyChosen to learn whether the key was replaced.
 */
#include "main/keys/gyari.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "common/filesizes.h"
#include "common/leadnum.h"
#include "common/numfmt.h"
#include "common/sitesettings.h"
#include "common/textfile.h"
#include "main/form1.h"
#include "main/keys/factorykeys.h"
#include "main/keys/keyengine.h"
#include "platform/fonts.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/tabcontrol.h"
#include "platform/twips.h"

using vplat::PlaceTw;

namespace {
// Columns of the main window's Grid1; they must match the layout that Form1::rebuildOfferTable
// writes.
constexpr int kIdColumn = 1;
constexpr int kOutcomeColumn = 2;
constexpr int kOddsColumn = 3;

}  // namespace

gyari::gyari(Form1& form1) : QDialog(&form1), form1_(form1) {
    setObjectName(QStringLiteral("gyari"));
    setWindowTitle(Caption());
    setFont(vplat::WindowFont(true));
    setFixedSize(vplat::Px(kClientWidth), vplat::Px(kClientHeight));
    const QFont regular = vplat::WindowFont();

    Text1 = new QLineEdit(this);
    PlaceTw(Text1, 105, 4245, 9135, 285);
    List1 = new vplat::ListBox(this, true);
    List1->setFont(vplat::FixedsysFont());
    PlaceTw(List1, 105, 160, 9135, 3885);
    List2 = new vplat::ListBox(this, true);
    List2->setFont(vplat::FixedsysFont());
    // List2 covers exactly the place of List1; Option1_Click shows one and hides the other.
    PlaceTw(List2, 105, 160, 9135, 3885);
    List2->hide();
    Label1 = new QLabel(this);
    PlaceTw(Label1, 2430, 4740, 585, 285);

    auto button = [this](const QString& caption, int left, int top, int width, int height, const QFont& font) {
        auto* b = new QPushButton(caption, this);
        b->setFont(font);
        // Push buttons in a QDialog are auto-default, so Enter in Text1 would press one of them
        // without this.
        b->setAutoDefault(false);
        PlaceTw(b, left, top, width, height);
        return b;
    };
    Command1 = button(QStringLiteral("Töröl"), 3180, 4665, 1260, 420, regular);
    Command2 = button(QStringLiteral("Hozzáad"), 4765, 4665, 1260, 420, regular);
    Command3 = button(QStringLiteral("Kiválaszt"), 6350, 4665, 1260, 420, regular);
    Command4 = button(QStringLiteral("Kilép"), 7935, 4665, 1260, 420, font());
    Command5 = button(QStringLiteral("Azonos"), 7695, 3570, 1290, 330, font());
    Command5->hide();
    List3 = new vplat::ListBox(this, true);
    PlaceTw(List3, 7695, 3150, 1290, 255);
    List3->hide();

    const QString options[2] = {QStringLiteral("Típus"), QStringLiteral("Esemény")};
    const int lefts[2] = {165, 1185}, widths[2] = {855, 1080};
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(options[i], this);
        o->setFont(regular);
        PlaceTw(o, lefts[i], 4755, widths[i], 255);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.push_back(o);
    }
    // Set before toggled is connected below, so Option1_Click does not run here; the lists already
    // stand as option 0 wants them.
    Option1[0]->setChecked(true);

#define NAME(control) control->setObjectName(QStringLiteral(#control))
    NAME(Text1); NAME(List1); NAME(List2); NAME(List3); NAME(Label1);
    NAME(Command1); NAME(Command2); NAME(Command3); NAME(Command4); NAME(Command5);
#undef NAME

    // Tab order: the text box first, so it has the focus when the window opens.
    setTabOrder(Text1, List1);
    Text1->setFocus();
    Text1->installEventFilter(this);

    connect(List1, &vplat::ListBox::Click, this, &gyari::List1_Click);
    connect(List2, &vplat::ListBox::Click, this, &gyari::List2_Click);
    for (int i = 0; i < 2; ++i)
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool checked) {
            // toggled also fires for the button being switched off; only the newly checked one may
            // switch the view.
            if (checked) Option1_Click(i);
        });
    connect(Command1, &QPushButton::clicked, this, &gyari::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &gyari::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &gyari::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &gyari::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &gyari::Command5_Click);
}

gyari::~gyari() = default;

QString gyari::LibraryPath() { return vplat::ProgramFile(keys::LibraryFolderName()); }
QString gyari::IndexPath() {
    return vplat::ProgramFile(keys::LibraryFolderName() + QLatin1Char('/') + keys::DescriptionIndexName());
}

void gyari::showCritical(const QString& text) {
    vplat::MsgBox(text, vplat::MsgIcon::Critical, vplat::MsgButtons::Ok, site::MakerTitle(), this);
}

// Must run before the window is shown, since changing a window flag hides a visible one.
void gyari::Form_Load() {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    DescIndexModified = false;
    const std::optional<QStringList> lines = ReadLines(IndexPath(), filesize::kDescriptions);
    // A missing index is an empty library; one that exists but cannot be
    // read must not be replaced by what the window holds.
    indexReadWhole_ = lines.has_value() || !QFileInfo::exists(IndexPath());
    // With no lines the list stays empty and Label1 blank; indexReadWhole_ is already set by then,
    // as WriteIndexBack depends on it.
    if (!lines || lines->isEmpty()) return;
    List1->ReplaceItems(*lines);
    Label1->setText(Digits(List1->ListCount()));
}

void gyari::List1_Click() {
    const int i = List1->ListIndex();
    if (i < 0) return;
    Text1->setText(List1->List(i));
}

void gyari::Text1_DblClick() { Text1->setText(QString()); }

void gyari::Command2_Click() {
    if (Text1->text().isEmpty()) return;
    if (vplat::MsgBox(QStringLiteral("Biztos, hogy új kulcsleírást akar megadni ?"), vplat::MsgIcon::Question,
                      vplat::MsgButtons::OkCancel, site::MakerTitle(), this) != vplat::MsgResult::Ok)
        return;
    List1->AddItem(Text1->text());
    Text1->setText(QString());
    Label1->setText(Digits(List1->ListCount()));
    DescIndexModified = true;
}

void gyari::Command1_Click() {
    const int i = List1->ListIndex();
    if (i < 0) {
        showCritical(QStringLiteral("Nincs listasor kiválasztva "));
        return;
    }
    if (vplat::MsgBox(QStringLiteral("Biztos, hogy törölni akarja a kiválasztott kulcsleírást ?"),
                      vplat::MsgIcon::Question, vplat::MsgButtons::OkCancel, site::MakerTitle(),
                      this) != vplat::MsgResult::Ok)
        return;
    List1->RemoveItem(i);
    // Without a selection, the next deletion or key choice needs a new click on a line.
    List1->SetListIndex(-1);
    Label1->setText(Digits(List1->ListCount()));
    DescIndexModified = true;
}

// Switches between the two views. List2 is refilled at each switch, so it includes descriptions
// added or deleted since. Adding and deleting are disabled while it shows, which keeps the
// positions in DescCodes equal to those in List1.
void gyari::Option1_Click(int index) {
    if (index == 0) {
        List2->hide();
        List1->show();
        Command1->setEnabled(true);
        Command2->setEnabled(true);
        return;
    }
    QStringList entries;
    DescCodes.clear();
    for (const QString& d : List1->Items()) {
        const QString entry = keys::RecodedEntry(d);
        entries << entry;
        DescCodes << keys::RecodedCode(entry);
    }
    List2->ReplaceItems(entries);
    List1->hide();
    List2->show();
    Command1->setEnabled(false);
    Command2->setEnabled(false);
}

void gyari::List2_Click() {
    const int selected = List2->ListIndex();
    if (selected < 0) return;
    const QString code = keys::RecodedCode(List2->List(selected));
    // The line number in List2 is not used for List1: DescCodes was filled in List1's order, so
    // the position of the code there is the List1 index. The first match counts.
    const qsizetype i = DescCodes.indexOf(code);
    if (i < 0 || i >= List1->ListCount()) return;
    List1->SetListIndex(int(i));
    // Called directly so that Text1, which Command3 reads, surely holds the chosen description.
    List1_Click();
}

void gyari::Command4_Click() { WriteIndexBack(); }

// Saves the index only if it was changed, then closes the window in either case: after a failed
// save the message appears and the edits go with the window.
void gyari::WriteIndexBack() {
    if (DescIndexModified) {
        // An index that was not read whole is never written over, and a
        // failed write keeps the old file.
        if (!indexReadWhole_ || !(QDir().mkpath(LibraryPath()) && WriteLines(IndexPath(), List1->Items(), filesize::kDescriptions)))
            showCritical(keys::IndexNotSavedMessage(IndexPath()));
    }
    accept();
}

// Checks the main window's RowText for a repeated ban code and leaves the answer in BanHit,
// cleared first so that an earlier hit does not linger. Only neighbouring lines of List3 are
// compared: with codes 3, 5, 5 the loop stops at i = 2.
void gyari::Command5_Click() {
    form1_.BanHit = 0;
    List3->ReplaceItems(keys::BanCodes(form1_.RowText, form1_.GroupCodeById));
    for (int i = 1; i < List3->ListCount(); ++i) {
        if (List3->List(i) == List3->List(i - 1)) {
            form1_.BanHit = 1;
            return;
        }
    }
}

// Each failed check returns before ReplacePairs, so the key lists stay as they were and the window
// stays open for another try. RowText is overwritten before the checks on the description, though,
// and SelectedRows before the index check.
void gyari::Command3_Click() {
    if (List1->ListIndex() < 0) {
        showCritical(keys::NoKeyChosenMessage());
        return;
    }
    const QString description = Text1->text();
    form1_.RowText = description;
    // SubstEventCount was set from Label2 by Form1::Command6_Click before this window opened.
    if (keys::DescriptionEventCount(description) != form1_.SubstEventCount) {
        showCritical(keys::EventCountMismatchMessage(form1_.SubstEventCount));
        return;
    }

    // The file is named by the text box, which the user can edit: it must
    // name a file of the library folder itself.
    const QString name = keys::FactoryKeyFileName(description);
    // canonicalFilePath resolves links and ".." and gives an empty string for a path that does not
    // exist. A name like "../x" that exists therefore shows a different parent folder and is
    // refused here, while a missing file passes this test and is reported as unreadable below.
    const QString library = QFileInfo(LibraryPath()).canonicalFilePath();
    const QString file =
        QFileInfo(vplat::ProgramFile(keys::LibraryFolderName() + QLatin1Char('/') + name)).canonicalFilePath();
    if (name.isEmpty() || (!library.isEmpty() && !file.isEmpty() && QFileInfo(file).absolutePath() != library)) {
        showCritical(keys::BadFileNameMessage(description.left(12)));
        return;
    }
    std::optional<ItemReader> items;
    // A folder inside the library passes the path test, so isFile is needed as well.
    if (!library.isEmpty() && !file.isEmpty() && QFileInfo(file).isFile()) items = ItemReader::open(file, filesize::kKey);
    if (!items) {
        showCritical(keys::UnreadableFileMessage(name));
        return;
    }
    const keys::Patterns patterns = keys::ReadPatterns(std::move(*items));

    // The marked odds in table order.
    form1_.SelectedRows.fill(0);
    std::vector<keys::MarkedOdds> marked;
    // OfferRowCount includes the header row: a count of 1 gives lastRow 0 and the loop does not
    // run.
    const int lastRow = std::min(form1_.OfferRowCount - 1, 1000);
    for (int i = 1; i <= lastRow; ++i) {
        if (form1_.OddsMark[size_t(i)] == 0) continue;
        // The size is read before push_back, so slots start at 1: marked rows 4 and 9 give
        // SelectedRows[1] = 4 and SelectedRows[2] = 9. Slot 0 stays 0.
        form1_.SelectedRows[marked.size() + 1] = qint16(i);
        vplat::Grid* grid = form1_.Grid1;
        marked.push_back({grid->TextMatrix(i, kIdColumn), grid->TextMatrix(i, kOutcomeColumn),
                          Val(grid->TextMatrix(i, kOddsColumn)), QString()});
    }
    // The patterns refer to the marked odds by index, so the range is checked before SubstituteKey
    // uses them.
    if (const std::optional<int> bad = keys::IndexOutside(patterns, int(marked.size()))) {
        showCritical(keys::IndexOutsideMessage(name, *bad, int(marked.size())));
        return;
    }

    // Rows are padded for this window's font, not the main window's; PadderOf keeps its padder
    // until another font is asked for.
    const keys::KeyLines key = keys::SubstituteKey(patterns, marked, form1_.GroupCodeById, form1_.PadderOf(font()));
    form1_.List1->ReplacePairs(key.rows, key.odds);
    // List13 is the row snapshot that Form1::Command36_Click restores from. Its odds partner,
    // List10, is refreshed by Form1::Command6_Click once it sees KeyChosen, so the two must be set
    // together.
    form1_.List13->ReplaceItems(key.rows);
    KeyChosen = true;
    if (!key.rows.isEmpty()) form1_.RowText = key.rows.last();
    form1_.RowOdds = 0;
    // With nothing marked, SelectedRows[0] would put the current cell on the header row.
    if (!marked.empty()) {
        form1_.Grid1->SetRow(form1_.SelectedRows[marked.size()]);
        form1_.Grid1->SetCol(kOddsColumn);
    }
    form1_.Label10->setText(Digits(form1_.List1->ListCount()));
    form1_.SSTab1->SetTab(1);
    // Comes last because it closes the window.
    WriteIndexBack();
}

// QDialog would close on Escape; accepting the event here keeps the window open.
void gyari::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool gyari::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::MouseButtonDblClick) {
        Text1_DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
