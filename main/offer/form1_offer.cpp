// The offer side of the main window: the clipboard load and append, Convert,
// and the odds and result marks on the offer table.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

#include "common/leadnum.h"
#include "common/numfmt.h"
#include "common/sitesettings.h"
#include "main/form1.h"
#include "main/offer/convert.h"
#include "main/offer/offerimport.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/tabcontrol.h"

namespace {

// The mark pictures of the program folder.
const QString kOddsMarkPicture = QStringLiteral("XX.BMP");
// "X" names the odds-mark picture in lower case; names match without case.
const QString kOddsMarkPictureLower = QStringLiteral("xx.bmp");
const QString kResultMarkPicture = QStringLiteral("xxz.bmp");

constexpr int kOddsColumn = 3;

QPixmap ProgramPicture(const QString& name) { return vplat::ProgramPicture(name); }

}  // namespace

void Form1::connectOfferSide() {
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command25, &QPushButton::clicked, this, &Form1::Command25_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Grid1, &vplat::Grid::Click, this, &Form1::Grid1_Click);
    connect(Command33, &QPushButton::clicked, this, &Form1::Command33_Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
    // The marking mode switches whenever the selected button changes, by a
    // click or from the program, and also on a click on the button that is
    // selected already, which changes no selection.
    for (size_t i = 0; i < Option1.size(); ++i) {
        QRadioButton* option = Option1[i];
        connect(option, &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked) Option1_Click(int(i));
        });
        connect(option, &QRadioButton::pressed, this,
                [this, option] { markingModeWasSelected_ = option->isChecked(); });
        connect(option, &QRadioButton::clicked, this, [this, i] {
            if (markingModeWasSelected_) Option1_Click(int(i));
            markingModeWasSelected_ = false;
        });
    }
}

void Form1::selectGroupOption(int caption) {
    // There are twenty group options; any other number selects nothing.
    if (caption >= 1 && caption <= int(Option2.size())) Option2[size_t(caption - 1)]->setChecked(true);
}

// ---------------------------------------------------------------------------
// Clipboard load and append

void Form1::Command1_Click() { importClipboard(false); }
void Form1::Command25_Click() { importClipboard(true); }

void Form1::importClipboard(bool append) {
    const QString title = site::MakerTitle();
    if (!Check3->isChecked()) {
        vplat::MsgBox(offer::ConfirmationMissingMessage(), vplat::MsgIcon::Information,
                      vplat::MsgButtons::Ok, title, this);
        return;
    }
    if (!append && List5->ListCount() > 0 &&
        vplat::MsgBox(offer::ReplaceOfferQuestion(), vplat::MsgIcon::Question,
                      vplat::MsgButtons::OkCancel, title, this) != vplat::MsgResult::Ok)
        return;
    // A clipboard without text is no failure; one the system cannot hand
    // over at all is.
    if (!QGuiApplication::clipboard() || !QGuiApplication::clipboard()->mimeData()) {
        showCritical(offer::ClipboardErrorMessage());
        return;
    }
    RowText = vplat::ClipboardText();

    // Everything built from the previous offer goes: the offer table, the
    // fixed picks, the key and the marks.
    SSTab1->SetTab(0);
    List1->Clear();
    List13->Clear();
    if (!append) {
        List5->Clear();
        List4->Clear();
    }
    Grid1->ClearCells(1, offer::kTableRows, 0, 4);
    Grid2->ClearCells(1, offer::kTableRows, 0, 4);
    FixCount = 0;
    List3->Clear();
    for (QLabel* l : {Label2, Label9, Label10, Label3}) l->setText(QString());
    Command3->setEnabled(true);
    OfferRowCount = 0;
    OddsValues.fill(0.0f);
    OddsMark.fill(0);
    ResultMark.fill(0);
    MarkedCount = 0;

    // A load starts at group 1, an append at the selected group option.
    int startGroup = 1;
    if (append) {
        startGroup = 0;
        for (QRadioButton* o : Option2) {
            if (o->isChecked()) {
                startGroup = int(Val(o->text()));
                break;
            }
        }
        List14->ReplaceItems(List5->Items());
    }

    offer::ImportRequest request;
    request.text = RowText;
    request.offer = List5->Items();
    request.mode = append ? offer::ImportMode::Append : offer::ImportMode::Load;
    request.layout = !Check5->isChecked()     ? offer::Layout::SingleOutcome
                     : Option3[1]->isChecked() ? offer::Layout::SevenLine
                                               : offer::Layout::NineLine;
    request.startGroup = startGroup;
    request.autoGroup = Check4->isChecked();
    const offer::ImportResult result = offer::Import(request);

    if (result.scratch) List4->ReplaceItems(*result.scratch);
    // The rows read before the import stopped are listed while its message
    // shows; only then does a load empty the list or an append restore it.
    if (!result.message.isEmpty()) {
        if (result.offerAtMessage && List5->Items() != *result.offerAtMessage)
            List5->ReplaceItems(*result.offerAtMessage);
        showCritical(result.message);
    }
    if (List5->Items() != result.offer) List5->ReplaceItems(result.offer);
    if (result.tickThreeOutcome) Check5->setChecked(true);
    if (result.completed) {
        Label1->setText(Digits(List5->ListCount()));
        Command2->setEnabled(true);
        Command7->setEnabled(true);
    }
    selectGroupOption(result.selectGroup);
}

// ---------------------------------------------------------------------------
// Convert

void Form1::Command2_Click() {
    if (List5->ListCount() == 0) return;
    const offer::ConvertResult c = offer::ConvertOffer(List5->Items(), vplat::DecimalSeparator());
    List5->ReplaceItems(c.offer);

    // No marks, no table, no fixed picks.
    MarkedCount = 0;
    Label2->setText(QString());
    Label9->setText(QString());
    OddsMark.fill(0);
    ResultMark.fill(0);
    OddsValues.fill(0.0f);
    std::fill(GroupCodeById.begin(), GroupCodeById.end(), QString());
    Grid1->SetRows(offer::kTableRows + 1);
    Grid1->ClearCells(1, offer::kTableRows, 0, 4);
    Grid2->ClearCells(1, offer::kTableRows, 0, 4);
    FixCount = 0;

    int n = 0;
    for (const offer::TableRow& t : c.rows) {
        ++n;
        Grid1->SetTextMatrix(n, 0, Digits(n));
        Grid1->SetTextMatrix(n, 1, t.id);
        Grid1->SetTextMatrix(n, 2, t.outcome);
        Grid1->SetTextMatrix(n, 3, t.odds);
        Grid1->SetTextMatrix(n, 4, t.group);
        GroupCodeById[size_t(t.eventId)] = t.group;
        OddsValues[size_t(n)] = t.value;
    }
    if (c.stop == offer::ConvertStop::LongEventId) {
        // The table holds the rows built so far; the snapshot, the
        // confirmation box, the row count label and the group option stay.
        showCritical(c.message);
        Grid1->SetRows(n + 1);
        OfferRowCount = n + 1;
        return;
    }
    // A full table: the rows past the thousandth stay in the offer list and
    // the snapshot, and Convert ends as usual once the user has been told.
    if (c.stop == offer::ConvertStop::TableFull) showCritical(c.message);

    selectGroupOption(c.rows.empty() ? 1 : offer::GroupOptionAfter(c.rows.back().group));
    Grid1->SetRows(n + 1);
    OfferRowCount = n + 1;
    List7->ReplaceItems(c.offer);
    Check3->setChecked(false);
    Label1->setText(Digits(List5->ListCount()));
}

// ---------------------------------------------------------------------------
// Odds and result marks

void Form1::Grid1_Click() {
    const int r = Grid1->Row();

    // A click on a row's number cell selects the whole row: show its offer row.
    if (Grid1->SelStartCol() == 1 && Grid1->SelEndCol() == 4) {
        const QString key = Grid1->TextMatrix(r, 1) + QLatin1Char(' ') + Grid1->TextMatrix(r, 2);
        const QStringList& rows = List5->Items();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (offer::RowKey(rows.at(i)) == key) {
                List5->SetTopIndex(int(i));
                break;
            }
        }
        SSTab1->SetTab(0);
        return;
    }

    // Only a click on one odds cell marks; a click on the header row selects
    // the whole column and changes nothing.
    if (Grid1->Col() != kOddsColumn || Grid1->SelStartRow() != Grid1->SelEndRow()) return;
    if (r < 1 || r > offer::kTableRows) return;
    const size_t i = size_t(r);

    if (Option1[1]->isChecked()) {
        if (Grid1->TextMatrix(r, kOddsColumn).isEmpty()) return;
        long long n = std::llround(Val(Label9->text()));
        if (ResultMark[i] == 1) {
            Grid1->SetCellPicture(r, kOddsColumn, QPixmap());
            ResultMark[i] = 0;
            --n;
        } else {
            Grid1->SetCellPicture(r, kOddsColumn, ProgramPicture(kResultMarkPicture));
            ResultMark[i] = 1;
            ++n;
        }
        Label9->setText(Digits(n));
        return;
    }

    if (OddsMark[i] == 1) {
        Grid1->SetCellPicture(r, kOddsColumn, QPixmap());
        Grid1->SetTextMatrix(r, kOddsColumn, FormatSingle(OddsValues[i], u"0.00"));
        OddsMark[i] = 0;
        --MarkedCount;
        Label2->setText(SignText(double(MarkedCount)));
    } else if (OddsValues[i] != 0.0f) {
        ++MarkedCount;
        Grid1->SetCellPicture(r, kOddsColumn, ProgramPicture(kOddsMarkPicture));
        OddsMark[i] = 1;
        Label2->setText(SignText(double(MarkedCount)));
    }
}

void Form1::Command33_Click() {
    // Back to odds mode; leaving result mode clears every mark first.
    Option1[0]->setChecked(true);
    if (OfferRowCount == 0) return;
    MarkedCount = OfferRowCount - 1;
    const QPixmap mark = ProgramPicture(kOddsMarkPictureLower);
    for (int r = 1; r <= OfferRowCount - 1; ++r) {
        Grid1->SetCellPicture(r, kOddsColumn, mark);
        OddsMark[size_t(r)] = 1;
    }
    Label2->setText(SignText(double(MarkedCount)));
}

void Form1::Command9_Click() {
    Label2->setText(QString());
    Label9->setText(QString());
    MarkedCount = 0;
    for (int r = 1; r <= OfferRowCount - 1; ++r) Grid1->SetCellPicture(r, kOddsColumn, QPixmap());
    ResultMark.fill(0);
    OddsMark.fill(0);
}

void Form1::Option1_Click(int /*index*/) { Command9_Click(); }
