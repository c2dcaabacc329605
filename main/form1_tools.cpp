// The main window's offer editing, offer files, statistics window, the
// buttons that start the other programs, and the help text.
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QLabel>

#include "common/filesizes.h"
#include "common/numfmt.h"
#include "common/sitesettings.h"
#include "common/textfile.h"
#include "main/form1.h"
#include "main/keys/form3.h"
#include "main/offer/form2.h"
#include "main/offer/helptext.h"
#include "main/offer/offerfile.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/tabcontrol.h"

namespace {

// The row arrays of Form1 have 1001 entries with index 0 unused, so this is the last table row
// they can describe; raising it means enlarging them too.
constexpr int kTableRows = 1000;

QString SaveFailedMessage(const QString& path) {
    return QStringLiteral("A fogadási ajánlat mentése nem sikerült!") + QChar(13) + path;
}

}  // namespace

// Must run once, after the buttons and List5 exist: connect needs live senders, and a second run
// would make each click fire its procedure twice.
void Form1::connectTools() {
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(List5, &vplat::ListBox::Click, this, &Form1::List5_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command20, &QPushButton::clicked, this, &Form1::Command20_Click);
    connect(Command16, &QPushButton::clicked, this, &Form1::Command16_Click);
    connect(Command39, &QPushButton::clicked, this, &Form1::Command39_Click);
    connect(Command31, &QPushButton::clicked, this, &Form1::Command31_Click);
    connect(Command38, &QPushButton::clicked, this, &Form1::Command38_Click);
    connect(Command37, &QPushButton::clicked, this, &Form1::Command37_Click);
}

// A QPointer turns null by itself when its window is destroyed, so callers must expect null.
Form2* Form1::editor() const { return editor_.data(); }
Form3* Form1::statistics() const { return statistics_.data(); }

// ---------------------------------------------------------------------------
// Offer list editing

void Form1::Command3_Click() {
    // Deletion works only while page 0 is in front. The count is rewritten even when nothing was
    // selected, and Grid1 is not touched here.
    if (SSTab1->Tab() != 0) return;
    const int selected = List5->ListIndex();
    if (selected >= 0) List5->RemoveItem(selected);
    Label1->setText(Digits(List5->ListCount()));
}

void Form1::List5_Click() {
    const int index = List5->ListIndex();
    if (index < 0) return;
    // The first five characters of an offer row are compared as text with column 1 of the table.
    // The search starts below the header row and stops at the first match; an id without a row
    // leaves the grid where it was.
    const QString id = List5->List(index).left(5);
    for (int r = 1; r < Grid1->Rows(); ++r) {
        if (Grid1->TextMatrix(r, 1) != id) continue;
        Grid1->SetTopRow(r);
        Grid1->Select(r, 1, r, 1);
        Grid1->Refresh();
        return;
    }
}

void Form1::Command7_Click() {
    // Form_Load runs once for each Form2 object. While editor_ is set, a click only shows that
    // window again; after its destruction the next click builds a new one.
    if (!editor_) {
        editor_ = new Form2(this);
        editor_->Form_Load();
    }
    editor_->show();
    editor_->raise();
    editor_->activateWindow();
}

// ---------------------------------------------------------------------------
// Offer files

QString Form1::offerFilePath(bool forSave) {
    // Without Check2 no dialog appears: saving and loading share one fixed file in the program
    // folder.
    if (!Check2->isChecked()) return vplat::AppPath() + QLatin1Char('/') + offer::FixedOfferFileName();
    CommonDialog1.initDir = vplat::AppPath();
    CommonDialog1.fileName = offer::ProposedOfferFileName();
    CommonDialog1.filter = QStringLiteral("Minden(*.*)|*.*|Text(*.txt)|*.txt");
    CommonDialog1.filterIndex = 1;
    CommonDialog1.defaultExt = QStringLiteral("txt");
    CommonDialog1.overwritePrompt = true;
    const bool chosen = forSave ? CommonDialog1.showSave(this) : CommonDialog1.showOpen(this);
    // The dialog hands its choice back in fileName, over the proposed name. An empty result stands
    // for a cancelled dialog, and both callers stop on it.
    return chosen ? CommonDialog1.fileName : QString();
}

void Form1::Command4_Click() {
    SSTab1->SetTab(0);
    // Stopping here keeps an empty list from replacing an earlier file.
    if (List5->ListCount() == 0) return;
    const QStringList rows = offer::SavedRows(List5->Items());
    // List4 takes the rows before the path is known, so it holds them even if the dialog is
    // cancelled or the writing fails.
    List4->ReplaceItems(rows);
    const QString path = offerFilePath(true);
    if (path.isEmpty()) return;
    // A hidden or read-only fixed file is made writable, then replaced; a
    // save that fails leaves the old file whole.
    if (!Check2->isChecked()) MakeWritable(path);
    if (!WriteLines(path, rows, filesize::kOffer)) showCritical(SaveFailedMessage(path));
}

void Form1::Command20_Click() {
    // The file is read whole before anything in the window changes.
    const QString path = offerFilePath(false);
    if (path.isEmpty()) return;
    const std::optional<QByteArray> bytes = ReadFileBytes(path, filesize::kOffer);
    // A failed read ends without a message.
    if (!bytes) return;
    const QStringList rows = offer::OfferFileRows(*bytes);

    for (vplat::ListBox* list : {List1, List2, List3, List4, List5, List6, List7, List8, List9, List10, List11,
                                 List12, List13})
        list->Clear();
    for (QLabel* label : {Label1, Label2, Label3, Label9, Label10, Label11}) label->setText(QString());
    SSTab1->SetTab(0);
    Grid1->ClearCells(1, kTableRows, 0, 4);
    Grid2->ClearCells(1, kTableRows, 0, 4);
    // Odds and marks are indexed by table row, so they are reset together with the cells; left
    // behind, they would describe rows that are gone.
    FixCount = 0;
    OfferRowCount = 0;
    OddsValues.fill(0.0f);
    OddsMark.fill(0);
    ResultMark.fill(0);
    MarkedCount = 0;

    List5->AddItems(rows);
    List4->AddItems(rows);
    // Selects the ban group found in the last row for the next import. The empty test must come
    // first, since back() needs a row, and an option past the end of Option2 is passed over.
    if (!rows.isEmpty())
        if (const std::optional<int> option = offer::GroupOptionOfLastRow(rows.back()))
            if (*option < int(Option2.size())) Option2[size_t(*option)]->setChecked(true);
    Label1->setText(Digits(List5->ListCount()));
    Command2->setEnabled(true);
    Command7->setEnabled(true);
}

// ---------------------------------------------------------------------------
// The other programs and the help text

void Form1::launch(const QString& program) {
    vplat::MsgBox(QStringLiteral("A program most icon állapotban a TÁLCÁRA kerül !"), vplat::MsgIcon::Information,
                  vplat::MsgButtons::Ok, site::MakerTitle(), this);
    showMinimized();
    // A missing program is passed over: the window stays minimised.
    vplat::StartProgram(vplat::AppPath() + QLatin1Char('/') + program);
}

void Form1::Command16_Click() { launch(QStringLiteral("Varprinto")); }
void Form1::Command39_Click() { launch(QStringLiteral("Zuzeze")); }
void Form1::Command31_Click() { launch(QStringLiteral("Tizedes")); }

void Form1::Command38_Click() {
    // Only the beginning of the file is read: more than the box can show.
    const std::optional<FileStart> start = ReadFileStart(vplat::ProgramFile(offer::HelpFileName()), filesize::kHelpShown);
    if (!start) return;
    const QString text = start->cut ? DecodeTextStart(start->bytes) : DecodeText(start->bytes);
    // The lambda below holds room by reference, so room must live until HelpBoxText returns.
    const vplat::MessageBoxRoom room(this);
    const QString shown =
        offer::HelpBoxText(text, start->cut, room.rows(), [&room](QStringView line) { return room.rowsOf(line); });
    vplat::MsgBox(shown, vplat::MsgIcon::None, vplat::MsgButtons::Ok, site::MakerTitle(), this);
}

void Form1::Command37_Click() {
    // With no key rows in List3 no window is opened, and one already open is not brought forward.
    if (List3->ListCount() == 0) return;
    if (!statistics_) {
        statistics_ = new Form3(this);
        statistics_->Form_Load();
    }
    statistics_->show();
    statistics_->raise();
    statistics_->activateWindow();
}
