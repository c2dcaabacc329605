// The key side of the main window: key builds of types 1 to 12 and their
// publication, the combination-ban check as a window procedure, the fixed-pick
// undo and the deletion of one key row.
#include <QLabel>
#include <QPushButton>

#include <optional>

#include "common/leadnum.h"
#include "common/numfmt.h"
#include "main/form1.h"
#include "main/keys/keyengine.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/system.h"
#include "platform/tabcontrol.h"

namespace {
constexpr int kIdColumn = 1;
constexpr int kOutcomeColumn = 2;
constexpr int kOddsColumn = 3;
constexpr int kGroupColumn = 4;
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
    List1->AddItems(key.rows);
    List13->AddItems(key.rows);
    List3->AddItems(key.oddsTexts);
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
    List3->RemoveItem(i);
    List1->RemoveItem(i);
    List3->SetListIndex(-1);
    List1->SetListIndex(-1);
    Label10->setText(Digits(List1->ListCount()));
    Label11->setText(QString());
    List6->ReplaceItems(List3->Items());
    Label3->setText(QString());
    SSTab1->SetTab(1);
}
