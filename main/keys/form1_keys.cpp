// The key side of the main window: key builds of types 1 to 12 and their
// publication, the combination-ban check as a window procedure, the fixed
// picks (selection, undo, appending), Min-Max trimming, the key restore,
// the deletion of one key row and the key save.
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <optional>

#include "common/filesizes.h"
#include "common/keyfile.h"
#include "common/leadnum.h"
#include "common/numfmt.h"
#include "common/textfile.h"
#include "main/form1.h"
#include "main/keys/evaluation.h"
#include "main/keys/factorykeys.h"
#include "main/keys/gyari.h"
#include "main/keys/keyedit.h"
#include "main/keys/resultsfile.h"
#include "main/keys/keyengine.h"
#include "main/offer/convert.h"
#include "main/offer/offerimport.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/modal.h"
#include "platform/system.h"
#include "platform/tabcontrol.h"

namespace {
constexpr int kIdColumn = 1;
constexpr int kOutcomeColumn = 2;
constexpr int kOddsColumn = 3;
constexpr int kGroupColumn = 4;
// The fixed-pick table holds this many fixed picks below its header row.
constexpr int kFixRows = 1000;

QString FixTableFullMessage() { return QStringLiteral("Legfeljebb 1000 fix jelölhető ki!"); }
}  // namespace

void Form1::connectKeySide() {
    const std::pair<QPushButton*, void (Form1::*)()> procedures[] = {
        {Command24, &Form1::Command24_Click}, {Command13, &Form1::Command13_Click},
        {Command8, &Form1::Command8_Click},   {Command14, &Form1::Command14_Click},
        {Command15, &Form1::Command15_Click}, {Command17, &Form1::Command17_Click},
        {Command18, &Form1::Command18_Click}, {Command26, &Form1::Command26_Click},
        {Command27, &Form1::Command27_Click}, {Command28, &Form1::Command28_Click},
        {Command29, &Form1::Command29_Click}, {Command30, &Form1::Command30_Click},
        {Command10, &Form1::Command10_Click}, {Command12, &Form1::Command12_Click},
        {Command23, &Form1::Command23_Click}, {Command32, &Form1::Command32_Click},
        {Command36, &Form1::Command36_Click}, {Command22, &Form1::Command22_Click},
        {Command19, &Form1::Command19_Click}, {Command21, &Form1::Command21_Click},
        {Command34, &Form1::Command34_Click}, {Command35, &Form1::Command35_Click},
        {Command6, &Form1::Command6_Click},
    };
    for (const auto& [button, procedure] : procedures) connect(button, &QPushButton::clicked, this, procedure);
}

void Form1::Command24_Click() { buildKey(1); }
void Form1::Command13_Click() { buildKey(2); }
void Form1::Command8_Click() { buildKey(3); }
void Form1::Command14_Click() { buildKey(4); }
void Form1::Command15_Click() { buildKey(5); }
void Form1::Command17_Click() { buildKey(6); }
void Form1::Command18_Click() { buildKey(7); }
void Form1::Command26_Click() { buildKey(8); }
void Form1::Command27_Click() { buildKey(9); }
void Form1::Command28_Click() { buildKey(10); }
void Form1::Command29_Click() { buildKey(11); }
void Form1::Command30_Click() { buildKey(12); }

void Form1::Command11_Click() {
    BanHit = 0;
    List2->ReplaceItems(keys::BanCodes(RowText, GroupCodeById));
    for (int i = 1; i < List2->ListCount(); ++i) {
        if (List2->List(i) == List2->List(i - 1)) {
            BanHit = 1;
            return;
        }
    }
}

keys::FontPadder& Form1::padder() {
    if (!padder_) padder_ = std::make_unique<keys::FontPadder>(font());
    return *padder_;
}

QString Form1::PadToWidth(const QString& text, int n) { return padder()(text, n); }

const keys::FontPadder& Form1::PadderOf(const QFont& font) {
    if (!otherPadder_ || otherPadderFont_ != font) {
        otherPadder_ = std::make_unique<keys::FontPadder>(font);
        otherPadderFont_ = font;
    }
    return *otherPadder_;
}

void Form1::buildKey(int type) {
    const int lastRow = std::min(OfferRowCount - 1, 1000);
    int marked = 0;
    for (int i = 1; i <= lastRow; ++i)
        if (OddsMark[size_t(i)] == 1) ++marked;
    const keys::MarkCheck check = keys::CheckMarks(marked, type);
    if (check != keys::MarkCheck::Ok) {
        showCritical(keys::MarkCheckMessage(check));
        return;
    }

    List1->Clear();
    List3->Clear();
    List11->Clear();
    List12->Clear();
    List13->Clear();
    SelectedRows.fill(0);
    const bool neighbours = !keys::UsesFullBanCheck(type);
    if (neighbours) GroupIds.fill(0);

    std::optional<vplat::Hourglass> hourglass;
    if (keys::ShowsHourglass(type)) hourglass.emplace();

    std::vector<keys::MarkedOdds> odds;
    odds.reserve(size_t(marked));
    int m = 0;
    for (int i = 1; i <= lastRow; ++i) {
        if (OddsMark[size_t(i)] != 1) continue;
        ++m;
        SelectedRows[size_t(m)] = qint16(i);
        const QString group = Grid1->TextMatrix(i, kGroupColumn);
        if (neighbours && m <= keys::kNeighbourMarkLimit) GroupIds[size_t(m)] = qint16(keys::GroupNumber(group));
        odds.push_back({Grid1->TextMatrix(i, kIdColumn), Grid1->TextMatrix(i, kOutcomeColumn),
                        Val(Grid1->TextMatrix(i, kOddsColumn)), group});
    }
    // The grid's current cell stands on the last cell the build read.
    Grid1->SetRow(SelectedRows[size_t(m)]);
    Grid1->SetCol(kOddsColumn);

    const keys::KeyResult key = keys::BuildKey(odds, type, GroupCodeById, padder());
    List1->ReplacePairs(key.rows, key.oddsTexts);
    List13->ReplaceItems(key.rows);
    if (!key.rows.isEmpty()) RowText = key.rows.last();
    if (key.limitReached) showCritical(keys::RowLimitMessage());

    PublishKey();
}

void Form1::PublishKey() {
    Label10->setText(Digits(List1->ListCount()));
    Label11->setText(QString());
    RowOdds = 0;
    const QStringList& odds = List3->Items();
    if (!odds.isEmpty()) RowText = odds.last();
    List10->ReplaceItems(odds);
    List6->ReplaceItems(odds);
    Label3->setText(QString());
    SSTab1->SetTab(1);
    SSTab2->SetTab(0);
}

void Form1::Command10_Click() {
    if (List7->ListCount() == 0) return;
    List5->ReplaceItems(List7->Items());
    Command2_Click();
    Label1->setText(Digits(List5->ListCount()));
    FixCount = 0;
    MarkedCount = 0;
}

void Form1::Command12_Click() {
    const int i = List3->ListIndex();
    if (i < 0) return;
    // The odds list and the key rows share their rows: one removal takes both.
    List3->RemoveItem(i);
    List3->SetListIndex(-1);
    List1->SetListIndex(-1);
    Label10->setText(Digits(List1->ListCount()));
    Label11->setText(QString());
    List6->ReplaceItems(List3->Items());
    Label3->setText(QString());
    SSTab1->SetTab(1);
}

// ---------------------------------------------------------------------------
// Key save

void Form1::Command23_Click() {
    if (List1->ListCount() == 0) return;
    CommonDialog1.initDir = vplat::AppPath();
    CommonDialog1.fileName = keyfile::DefaultFileName();
    CommonDialog1.filter = keyfile::FileFilter();
    CommonDialog1.filterIndex = 1;
    CommonDialog1.defaultExt = keyfile::DefaultExtension();
    CommonDialog1.overwritePrompt = true;
    if (!CommonDialog1.showSave(this)) return;
    // A key file is written whole or not at all; an existing file stays as
    // it was when the writing fails.
    if (!keyfile::WriteKeyFile(CommonDialog1.fileName, List1->Items()))
        showCritical(keyfile::SaveFailedMessage(CommonDialog1.fileName));
}

// ---------------------------------------------------------------------------
// Min-Max trimming and the key restore

void Form1::Command32_Click() {
    const double lower = Val(Text1->text());
    const double upper = Val(Text2->text());
    if (lower > upper) return;
    vplat::Hourglass hourglass;
    const keys::KeyLines kept = keys::TrimByOdds({List1->Items(), List3->Items()}, lower, upper);
    if (kept.rows.size() != List1->ListCount() || kept.odds.size() != List3->ListCount())
        List1->ReplacePairs(kept.rows, kept.odds);
    Label11->setText(QString::number(List1->ListCount()));
    List6->ReplaceItems(List3->Items());
    Label3->setText(QString());
    Label10->setText(QString());
    SSTab1->SetTab(1);
}

void Form1::Command36_Click() {
    if (List13->ListCount() == 0) return;
    // The key rows come back from their snapshot and the odds texts from
    // theirs, line by line; the odds lists hold the odds snapshot's lines
    // only, also when it is shorter (an odds list refreshed after a trimming
    // by a key substitution left without a choice).
    List1->ReplacePairs(List13->Items(), List10->Items());
    Label10->setText(Digits(List1->ListCount()));
    Label11->setText(QString());
    List6->ReplaceItems(List10->Items());
    Label3->setText(QString());
    SSTab1->SetTab(1);
    SSTab2->SetTab(0);
}

// ---------------------------------------------------------------------------
// Fixed picks

void Form1::Command22_Click() {
    // Only a row selected across all its data columns can become a fixed pick.
    if (Grid1->SelStartCol() != kIdColumn || Grid1->SelEndCol() != kGroupColumn) return;
    Grid1->SetCol(kIdColumn);
    const int r = Grid1->Row();
    if (r < 1 || Grid1->Text().isEmpty()) return;
    const QString key = Grid1->TextMatrix(r, kIdColumn) + QLatin1Char(' ') + Grid1->TextMatrix(r, kOutcomeColumn);
    const QStringList& offerRows = List5->Items();
    qsizetype found = -1;
    for (qsizetype i = 0; i < offerRows.size(); ++i) {
        if (offer::RowKey(offerRows.at(i)) == key) {
            found = i;
            break;
        }
    }
    if (found < 0) return;
    if (FixCount >= kFixRows) {
        showCritical(FixTableFullMessage());
        return;
    }

    List5->RemoveItem(int(found));
    ++FixCount;
    Grid2->SetTextMatrix(FixCount, 0, Digits(FixCount));
    for (int c = kIdColumn; c <= kGroupColumn; ++c) Grid2->SetTextMatrix(FixCount, c, Grid1->TextMatrix(r, c));
    Grid2->SetRow(FixCount);
    Grid2->SetCol(kGroupColumn);

    rebuildOfferTable();
}

void Form1::rebuildOfferTable() {
    Grid1->ClearCells(1, offer::kTableRows, 0, kGroupColumn);
    MarkedCount = 0;
    OddsMark.fill(0);
    OddsValues.fill(0.0f);
    Grid1->SetRows(offer::kTableRows + 1);

    const std::vector<offer::TableRow> rows = offer::RebuildTableRows(List5->Items(), vplat::DecimalSeparator());
    int n = 0;
    for (const offer::TableRow& t : rows) {
        ++n;
        Grid1->SetTextMatrix(n, 0, Digits(n));
        Grid1->SetTextMatrix(n, kIdColumn, t.id);
        Grid1->SetTextMatrix(n, kOutcomeColumn, t.outcome);
        Grid1->SetTextMatrix(n, kGroupColumn, t.group);
        Grid1->SetTextMatrix(n, kOddsColumn, t.odds);
        OddsValues[size_t(n)] = t.value;
    }
    Grid1->SetRows(n + 1);
    OfferRowCount = n + 1;
    Label1->setText(Digits(List5->ListCount()));

    // Marks kept by row number would name other offers now: none is left.
    Command9_Click();

    // The selection shrinks to the event-id cell, so a second press needs a
    // new whole-row selection.
    if (n > 0) Grid1->SetRow(n);
    Grid1->SetCol(kIdColumn);
    Grid1->Select(Grid1->Row(), kIdColumn, Grid1->Row(), kIdColumn);
    Grid1->setFocus();
}

void Form1::Command19_Click() {
    if (FixCount == 0) return;
    if (List1->ListCount() == 0) return;
    List8->Clear();
    List9->Clear();

    std::vector<keys::FixedPick> fixed;
    fixed.reserve(size_t(FixCount));
    for (int j = 1; j <= FixCount; ++j)
        fixed.push_back({Grid2->TextMatrix(j, kIdColumn), Grid2->TextMatrix(j, kOutcomeColumn),
                         Grid2->TextMatrix(j, kOddsColumn)});
    Grid2->SetRow(FixCount);
    Grid2->SetCol(kOddsColumn);

    const keys::KeyLines extended =
        keys::AppendFixedPicks({List1->Items(), List3->Items()}, fixed, GroupCodeById, padder());
    // A key is never lost to the fixed picks: when every row would clash,
    // the key and its snapshots stay.
    if (extended.rows.isEmpty()) {
        showCritical(keys::AllRowsClashMessage());
        return;
    }
    List8->ReplaceItems(extended.rows);
    List9->ReplaceItems(extended.odds);
    RowText = extended.rows.last();
    List1->ReplacePairs(extended.rows, extended.odds);
    List13->ReplaceItems(extended.rows);
    List11->Clear();
    List12->Clear();
    PublishKey();
}

// ---------------------------------------------------------------------------
// Key evaluation

void Form1::Command21_Click() {
    if (List1->ListCount() == 0) return;
    const int lastRow = std::min(OfferRowCount - 1, offer::kTableRows);
    std::vector<keys::ResultRow> marked;
    for (int i = 1; i <= lastRow; ++i)
        if (ResultMark[size_t(i)] == 1)
            marked.push_back({Grid1->TextMatrix(i, kIdColumn), Grid1->TextMatrix(i, kOutcomeColumn),
                              Grid1->TextMatrix(i, kGroupColumn)});
    if (marked.empty()) {
        showCritical(keys::NoResultMarkMessage());
        return;
    }

    vplat::Hourglass hourglass;
    ResultTips.clear();
    // One result per ban group: the fixed picks are not counted here.
    if (const std::optional<size_t> second = keys::SecondResultInGroup(marked)) {
        const keys::ResultRow& r = marked[*second];
        RowText = keys::ResultPick(r.eventId, r.outcome);
        showCritical(keys::GroupTwiceMessage(RowText, r.groupText));
        return;
    }
    for (const keys::ResultRow& r : marked) ResultTips.insert(keys::ResultPick(r.eventId, r.outcome));
    for (int j = 1; j <= FixCount; ++j)
        ResultTips.insert(keys::ResultPick(Grid2->TextMatrix(j, kIdColumn), Grid2->TextMatrix(j, kOutcomeColumn)));

    const keys::Evaluation won = keys::Evaluate(List1->Items(), List3->Items(), ResultTips);
    List11->ReplaceItems(won.odds);
    List12->ReplaceItems(won.rows);
    RowOdds = won.sum;
    Label10->setText(Digits(won.rows.size()));
    Label11->setText(Digits(List1->ListCount()));
    Label3->setText(GeneralText(RowOdds));
    SSTab2->SetTab(1);
}

// ---------------------------------------------------------------------------
// The results file

void Form1::Command34_Click() {
    if (!Option1[1]->isChecked()) return;
    std::vector<int> rows;
    for (int i = 1; i <= std::min(OfferRowCount - 1, offer::kTableRows); ++i)
        if (ResultMark[size_t(i)] == 1) rows.push_back(i);
    if (rows.empty()) return;
    const QString path = vplat::AppPath() + QLatin1Char('/') + keys::ResultsFileName();
    // Written whole or not at all: a failed save keeps the old file.
    if (!WriteLines(path, keys::ResultsFileLines(rows), filesize::kResults)) showCritical(keys::ResultsSaveFailedMessage(path));
}

void Form1::Command35_Click() {
    if (OfferRowCount == 0) return;
    // The whole file is read before anything changes: without a readable
    // file the marks stay as they are.
    std::optional<ItemReader> file = ItemReader::open(vplat::AppPath() + QLatin1Char('/') + keys::ResultsFileName(),
                                                      filesize::kResults);
    if (!file) return;
    const std::vector<int> rows = keys::ResultRows(std::move(*file), OfferRowCount);

    // Result mode, with every mark removed, also when it was selected already.
    if (Option1[1]->isChecked()) {
        Option1_Click(1);
    } else {
        Option1[1]->setChecked(true);
    }
    const QPixmap picture = vplat::ProgramPicture(QStringLiteral("xxz.bmp"));
    for (const int r : rows) {
        ResultMark[size_t(r)] = 1;
        Grid1->SetCellPicture(r, kOddsColumn, picture);
    }
    Label9->setText(Digits(qsizetype(rows.size())));
}

// ---------------------------------------------------------------------------
// Key substitution

void Form1::Command6_Click() {
    const double marked = std::nearbyint(Val(Label2->text()));
    SubstEventCount = marked > -32768 && marked < 32768 ? int(marked) : 0;
    if (SubstEventCount == 0) {
        showCritical(keys::NoEventMarkedMessage());
        return;
    }
    bool chosen = false;
    {
        gyari window(*this);
        window.Form_Load();
        vplat::ShowModal(window);
        chosen = window.KeyChosen;
    }
    // Whatever happened in the window, the sorted odds follow the odds list
    // as it now stands. The odds snapshot does too when a factory key was
    // chosen; a window left without a choice leaves the key snapshot as it
    // was, and so the odds snapshot as well: line i of each stays the same
    // key row's, also after a trimming, so a restore gives every row its own
    // odds text.
    const QStringList& odds = List3->Items();
    RowOdds = 0;
    if (chosen) List10->ReplaceItems(odds);
    List6->ReplaceItems(odds);
    if (!odds.isEmpty()) RowText = odds.last();
    Label3->setText(QString());
    List11->Clear();
    List12->Clear();
}
