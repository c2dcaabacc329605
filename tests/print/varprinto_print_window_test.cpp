// Coupon printing through the printing window: the three print runs (every
// row, the selected row, a range of rows) into a recording printer, the
// checks before a run, the weighted run that sets the stake grid back, the
// printer failing, rows the coupon cannot hold; the optimal list; and the
// coupons written to a PDF file, read back with pdftotext.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/sitesettings.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "print/coupon.h"
#include "print/form1.h"
#include "tests/support/hugefile.h"
#include "tests/support/varprintowindowtest.h"

using vplat::MsgBoxScript::shown;
using vplat::RecordingPrinter;
using varprinto::Coupon;
using varprinto::CouponSettings;
using varprinto::Position;
using varprinto::StakeBoxes;

namespace {

const QString kTitle = QStringLiteral("Morvik-Soft/2018");
const QString kHeaderFont = QStringLiteral("times new roman");
const QString kMarkFont = QStringLiteral("arial black");
const QString kNewPage = QStringLiteral("new page");
const QString kEnd = QStringLiteral("end of document");

const QString kNoStake = QStringLiteral("Nincs befizetés megadva !");
const QString kNoKey = QStringLiteral("Nincs kulcs betöltve !");
const QString kPageFeed = QStringLiteral("A nyomtatás egy szelvény lap-dobásával indul !");
const QString kNoRow = QStringLiteral("Nincs listasor kiválasztva ");
const QString kBadRange = QStringLiteral("Hibás *tól-ig* beállítás!");
const QString kTooLong = QStringLiteral("20-nál több esemény nem lehet ! OK -> kihagy, Mégsem -> kilép");

// The combination panel as a new key leaves it: only the box of all n picks.
std::vector<bool> AllPicksBox(int n) {
    std::vector<bool> ticks(20, false);
    if (n >= 1 && n <= 20) ticks[size_t(n - 1)] = true;
    return ticks;
}

// The log lines of one coupon: the header and the row number in the header
// font, then every mark in the mark font.
QStringList CouponLines(int page, const Coupon& c, const QString& mark) {
    QStringList out;
    out << RecordingPrinter::TextEntry(page, 57.75, 4.5, kHeaderFont, 9, true, site::CouponHeader());
    out << RecordingPrinter::TextEntry(page, 127.75, 4.5, kHeaderFont, 9, true, c.rowNumber);
    for (const Position& p : c.marks) out << RecordingPrinter::TextEntry(page, p.x, p.y, kMarkFont, 9, true, mark);
    return out;
}

struct Expect {
    std::vector<bool> combination;
    StakeBoxes stake{};
    QString mark = QStringLiteral("*");
    bool pageFeed = false;
};

// The log of a run that prints these rows (row number, row) one after
// another, each row starting on a new page, with the default positions.
QStringList RunLog(const std::vector<std::pair<int, QString>>& rows, const Expect& e, bool ended = true) {
    QStringList out;
    int page = 1;
    if (e.pageFeed) {
        out << kNewPage;
        ++page;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) {
            out << kNewPage;
            ++page;
        }
        const std::vector<Coupon> coupons =
            varprinto::RowCoupons(CouponSettings{}, rows[r].second, rows[r].first, e.combination, e.stake);
        for (size_t k = 0; k < coupons.size(); ++k) {
            if (k > 0) {
                out << kNewPage;
                ++page;
            }
            out << CouponLines(page, coupons[k], e.mark);
        }
    }
    if (ended) out << kEnd;
    return out;
}

// A printed log as the one expected: on a difference, the first line that
// differs and both logs whole.
::testing::AssertionResult SameLog(const QStringList& log, const QStringList& expected) {
    if (log == expected) return ::testing::AssertionSuccess();
    qsizetype i = 0;
    while (i < log.size() && i < expected.size() && log[i] == expected[i]) ++i;
    auto failure = ::testing::AssertionFailure();
    failure << "line " << i << ": " << (i < log.size() ? log[i].toStdString() : "(none)") << "\n   expected: "
            << (i < expected.size() ? expected[i].toStdString() : "(none)") << "\nprinted (" << log.size() << " lines):";
    for (const QString& l : log) failure << "\n  " << l.toStdString();
    failure << "\nexpected (" << expected.size() << " lines):";
    for (const QString& l : expected) failure << "\n  " << l.toStdString();
    return failure;
}
std::string Shown(const QStringList& lines) { return ("[" + lines.join(QStringLiteral("|")) + "]").toStdString(); }

// A recording printer that breaks down at its `breakAt`-th text: that text
// and everything after it is not printed.
class BreakingPrinter : public RecordingPrinter {
public:
    BreakingPrinter(std::shared_ptr<QStringList> log, int breakAt) : RecordingPrinter(std::move(log)), left_(breakAt) {}

protected:
    void draw(const QString& text) override {
        if (--left_ == 0) {
            breakDown(QStringLiteral("a papír elakadt"));
            return;
        }
        RecordingPrinter::draw(text);
    }

private:
    int left_;
};

class VarprintoPrint : public VarprintoPrinterTest {
protected:
    // The stake check ("igen") on or off, set from the program (the clicks
    // themselves are tested in StakeCheckIsChosenByClicking).
    void chooseStakeCheck(bool on) {
        QRadioButton* chosen = form.Option1[on ? 0 : 1];
        QRadioButton* other = form.Option1[on ? 1 : 0];
        other->setChecked(false);
        chosen->setChecked(true);
        ASSERT_TRUE(chosen->isChecked() && !other->isChecked());
    }
    void noStakeCheck() { chooseStakeCheck(false); }
    void stakeCheck() { chooseStakeCheck(true); }
    // Ticks exactly these boxes of the stake grid's "10" row (Check1): 1x,
    // 2x, 3x, 5x are columns 0 to 3.
    void tickTens(const std::vector<int>& columns) {
        for (const auto* row : form.StakeRows())
            for (QCheckBox* b : *row) b->setChecked(false);
        for (int c : columns) clickBox(form.Check1[size_t(c)]);
    }
    // The ticked boxes of the stake grid as [row][column].
    StakeBoxes ticked() const { return form.StakeGrid(); }
    static StakeBoxes Tens(const std::vector<int>& columns) {
        StakeBoxes b{};
        for (int c : columns) b[0][size_t(c)] = true;
        return b;
    }
};

// --- Every row ------------------------------------------------------------------------------

TEST_F(VarprintoPrint, PrintsACouponMarkByMark) {
    loadLines({QStringLiteral("04711 V*0001212*")});
    noStakeCheck();
    form.Command3D1->click();
    auto mark = [](double x, double y) { return RecordingPrinter::TextEntry(1, x, y, kMarkFont, 9, true, QStringLiteral("*")); };
    const QStringList expected = {
        RecordingPrinter::TextEntry(1, 57.75, 4.5, kHeaderFont, 9, true, QStringLiteral("Morvik-Soft/2018 Tel:+36 1 000 0000")),
        RecordingPrinter::TextEntry(1, 127.75, 4.5, kHeaderFont, 9, true, QStringLiteral("1")),
        // 04711 V in slot 1.
        mark(52.75, 19.5), mark(56.97, 36.38), mark(61.19, 49.04), mark(65.41, 23.72), mark(69.63, 23.72),
        mark(61.15, 61.7),
        // 00012 with code 12 in slot 2.
        mark(83.25, 19.5), mark(87.47, 19.5), mark(91.69, 19.5), mark(95.91, 23.72), mark(100.13, 27.94),
        mark(104.75, 23.72), mark(108.85, 27.94),
        // The combination box of two picks.
        mark(86.97, 165.0),
        kEnd,
    };
    EXPECT_TRUE(SameLog(*log, expected));
    EXPECT_EQ(Shown(messages()), "[]");
}

TEST_F(VarprintoPrint, EveryRowOnACouponOfItsOwn) {
    const QStringList rows = rowsOf(6, 3);
    loadLines(rows);
    noStakeCheck();
    form.Command3D1->click();
    EXPECT_TRUE(SameLog(*log, RunLog({{1, rows[0]}, {2, rows[1]}, {3, rows[2]}}, {AllPicksBox(6)})));
    EXPECT_EQ(log->count(kNewPage), 2);
    EXPECT_EQ(Shown(messages()), "[]");
}

TEST_F(VarprintoPrint, PageFeedComesFirst) {
    const QStringList rows = rowsOf(6, 2);
    loadLines(rows);
    noStakeCheck();
    clickBox(form.Check4);
    ASSERT_TRUE(form.Check4->isChecked());
    qsizetype printedBeforeMessage = -1;
    vplat::MsgBoxScript::setOnShow([&](const vplat::ShownMessage&) { printedBeforeMessage = log->size(); });
    form.Command3D1->click();
    EXPECT_EQ(Shown(messages()), Shown({kPageFeed}));
    EXPECT_EQ(printedBeforeMessage, 0);
    Expect e{AllPicksBox(6)};
    e.pageFeed = true;
    EXPECT_TRUE(SameLog(*log, RunLog({{1, rows[0]}, {2, rows[1]}}, e)));
}

TEST_F(VarprintoPrint, LongRowsGoOnTwoCoupons) {
    for (int picks : {11, 20}) {
        SCOPED_TRACE(picks);
        reset();
        const QStringList rows = rowsOf(picks, 2);
        loadLines(rows);
        noStakeCheck();
        form.Command3D1->click();
        EXPECT_EQ(Shown(messages()), "[]");
        EXPECT_TRUE(SameLog(*log, RunLog({{1, rows[0]}, {2, rows[1]}}, {AllPicksBox(picks)})));
        // Page 1: picks 1-10 with the continuation mark last; page 2 starts
        // with pick 11 in slot 1, under the same row number.
        const int second = int(log->indexOf(kNewPage));
        ASSERT_GT(second, 0);
        EXPECT_EQ(log->at(second - 1).toStdString(),
                  RecordingPrinter::TextEntry(1, 99.75, 182.05, kMarkFont, 9, true, QStringLiteral("*")).toStdString());
        EXPECT_EQ(log->at(second + 2).toStdString(),
                  RecordingPrinter::TextEntry(2, 127.75, 4.5, kHeaderFont, 9, true, QStringLiteral("1")).toStdString());
        EXPECT_TRUE(log->at(second + 3).startsWith(QStringLiteral("page 2 x 52.75 "))) << log->at(second + 3).toStdString();
        EXPECT_EQ(log->count(kNewPage), 3);
    }
}

TEST_F(VarprintoPrint, RowOfMoreThanTwentyPicksIsSkippedOrEndsTheRun) {
    const QStringList rows = rowsOf(6, 3);
    const QString tooLong = rowsOf(21, 1).front();
    struct Case {
        vplat::MsgResult answer;
        QStringList expected;
    } cases[] = {
        // Skipped: no coupon and no page of its own.
        {vplat::MsgResult::Ok, RunLog({{1, rows[0]}, {3, rows[2]}}, {AllPicksBox(6)})},
        // Cancelled: nothing more is printed, and the document is ended.
        {vplat::MsgResult::Cancel, RunLog({{1, rows[0]}}, {AllPicksBox(6)}, false) << kNewPage << kEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        reset();
        loadLines(rows);
        form.List1->SetList(1, tooLong);
        noStakeCheck();
        vplat::MsgBoxScript::setNextAnswer(c.answer);
        form.Command3D1->click();
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text.toStdString(), kTooLong.toStdString());
        EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::OkCancel);
        EXPECT_EQ(messages().size(), 1);
        EXPECT_TRUE(SameLog(*log, c.expected));
    }
}

// --- Before a run ------------------------------------------------------------------------------

TEST_F(VarprintoPrint, ChecksBeforeARunComeInOrder) {
    struct Case {
        const char* what;
        bool stakeCheck;
        std::vector<int> tens;
        bool key;
        QString message;
        QString stakeLabel;
    } cases[] = {
        {"no stake, no key", true, {}, false, kNoStake, QStringLiteral(" 0")},
        {"no stake, a key", true, {}, true, kNoStake, QStringLiteral(" 0")},
        {"a stake, no key", true, {1}, false, kNoKey, QStringLiteral(" 20")},
        {"no stake check, no key", false, {}, false, kNoKey, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.List1->Clear();
        if (c.key) loadLines(rowsOf(3, 2));
        tickTens(c.tens);
        form.Label8->clear();
        c.stakeCheck ? stakeCheck() : noStakeCheck();
        // The page feed message comes only once the run can start.
        form.Check4->setChecked(true);
        reset();
        form.Command3D1->click();
        EXPECT_EQ(Shown(messages()), Shown({c.message}));
        if (c.stakeCheck) {
            EXPECT_EQ(form.Label8->text().toStdString(), c.stakeLabel.toStdString());
        }
        EXPECT_TRUE(SameLog(*log, {}));
    }
}

// "igen" and "nem" take turns as the user clicks them, and leave the mark
// character alone.
TEST_F(VarprintoPrint, StakeCheckIsChosenByClicking) {
    const QStringList rows = rowsOf(3, 1);
    loadLines(rows);
    auto click = [](QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); };
    struct Step {
        int clicked;  // 0 "igen", 1 "nem"
        bool igen, nem;
    } steps[] = {{1, false, true}, {1, false, true}, {0, true, false}, {0, true, false}, {1, false, true}};
    for (const Step& s : steps) {
        click(form.Option1[size_t(s.clicked)]);
        EXPECT_EQ(form.Option1[0]->isChecked(), s.igen) << "after a click on " << form.Option1[size_t(s.clicked)]->text().toStdString();
        EXPECT_EQ(form.Option1[1]->isChecked(), s.nem) << "after a click on " << form.Option1[size_t(s.clicked)]->text().toStdString();
        EXPECT_TRUE(form.Option2[1]->isChecked());
    }
    // With "nem" chosen, a run without stake prints.
    reset();
    form.Command3D1->click();
    EXPECT_EQ(Shown(messages()), "[]");
    EXPECT_TRUE(SameLog(*log, RunLog({{1, rows[0]}}, {AllPicksBox(3)})));
}

TEST_F(VarprintoPrint, PrinterMissingStopsTheRunWithOneMessage) {
    loadLines(rowsOf(6, 2));
    noStakeCheck();
    vplat::SetPrinterFactory([log = log] {
        auto p = std::make_unique<RecordingPrinter>(log);
        p->breakDown(QStringLiteral("nincs nyomtató"));
        return p;
    });
    bool hourglassAtMessage = true;
    vplat::MsgBoxScript::setOnShow([&](const vplat::ShownMessage&) { hourglassAtMessage = vplat::HourglassShown(); });
    form.Command3D1->click();
    ASSERT_EQ(Shown(messages()), Shown({QStringLiteral("A nyomtatás nem sikerült: nincs nyomtató !")}));
    EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
    EXPECT_FALSE(hourglassAtMessage);
    EXPECT_TRUE(SameLog(*log, {}));
}

// The machine's own print system: when it gives no printer to print on,
// the run says why, in the print system's terms (each case is tried on
// private print systems in the printing tests).
TEST_F(VarprintoPrint, WithoutAUsablePrinterTheRunSaysWhy) {
    vplat::SetPrinterFactory({});
    const QString reason = vplat::OpenPrinter()->error();
    if (reason.isEmpty()) GTEST_SKIP() << "a default printer is usable here";
    loadLines(rowsOf(6, 1));
    noStakeCheck();
    form.Command3D1->click();
    EXPECT_EQ(Shown(messages()), Shown({QStringLiteral("A nyomtatás nem sikerült: ") + reason + QStringLiteral(" !")}));
}

TEST_F(VarprintoPrint, PrinterBreakingDownEndsTheRun) {
    const QStringList rows = rowsOf(6, 3);
    const QStringList whole = RunLog({{1, rows[0]}, {2, rows[1]}, {3, rows[2]}}, {AllPicksBox(6)});
    // A coupon of six picks is 2 + 36 + 1 texts.
    for (int breakAt : {1, 5, 39, 40, 45}) {
        SCOPED_TRACE(breakAt);
        reset();
        loadLines(rows);
        noStakeCheck();
        vplat::SetPrinterFactory([log = log, breakAt] { return std::make_unique<BreakingPrinter>(log, breakAt); });
        form.Command3D1->click();
        EXPECT_EQ(Shown(messages()), Shown({QStringLiteral("A nyomtatás nem sikerült: a papír elakadt !")}));
        // Everything up to the text it broke at, then nothing: no page, no
        // end of document.
        const qsizetype kept = breakAt - 1 + (breakAt > 39 ? 1 : 0);
        EXPECT_TRUE(SameLog(*log, whole.mid(0, kept)));
    }
}

TEST_F(VarprintoPrint, RowTheCouponCannotHoldStopsTheRun) {
    const QStringList rows = rowsOf(6, 3);
    struct Case {
        const char* what;
        QString bad;
        int at;  // where the bad row goes; -1: alone in the list
        QStringList expected;
        QString message;
    } cases[] = {
        {"outcome X alone", QStringLiteral("12345 X*"), -1, {kEnd}, QStringLiteral("A(z) 1. kulcssor hibás, nem nyomtatható !")},
        {"lower-case outcome", QStringLiteral("12345 h*"), -1, {kEnd}, QStringLiteral("A(z) 1. kulcssor hibás, nem nyomtatható !")},
        {"outcome X in row 2", rows[1].left(8) + QStringLiteral("12345 X*") + rows[1].mid(16), 1,
         RunLog({{1, rows[0]}}, {AllPicksBox(6)}, false) << kNewPage << kEnd,
         QStringLiteral("A(z) 2. kulcssor hibás, nem nyomtatható !")},
        {"letter in an id in row 3", QStringLiteral("1234A H*") + rows[2].mid(8), 2,
         RunLog({{1, rows[0]}, {2, rows[1]}}, {AllPicksBox(6)}, false) << kNewPage << kEnd,
         QStringLiteral("A(z) 3. kulcssor hibás, nem nyomtatható !")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.List1->Clear();
        if (c.at < 0) {
            form.List1->AddItem(c.bad);
        } else {
            loadLines(rows);
            form.List1->SetList(c.at, c.bad);
        }
        noStakeCheck();
        reset();
        form.Command3D1->click();
        EXPECT_EQ(Shown(messages()), Shown({c.message}));
        EXPECT_TRUE(SameLog(*log, c.expected));
    }
}

TEST_F(VarprintoPrint, MarkCharacterOfTheRun) {
    const QStringList rows = rowsOf(4, 1);
    loadLines(rows);
    noStakeCheck();
    const QString marks[3] = {QStringLiteral("x"), QStringLiteral("*"), QStringLiteral("\u2022")};
    for (int i : {2, 0, 1}) {
        SCOPED_TRACE(i);
        reset();
        form.Option2[size_t(i)]->click();
        form.Command3D1->click();
        Expect e{AllPicksBox(4)};
        e.mark = marks[i];
        EXPECT_TRUE(SameLog(*log, RunLog({{1, rows[0]}}, e)));
        EXPECT_EQ(form.MarkCharacter.toStdString(), marks[i].toStdString());
    }
}

// --- The weighted run (Check5) ---------------------------------------------------------------------------

TEST_F(VarprintoPrint, WeightedRunSetsTheStakeGridBackToItsTotal) {
    const QStringList rows = rowsOf(5, 2);
    loadLines(rows);
    form.Check5->setChecked(true);
    stakeCheck();
    tickTens({0, 1, 2});  // 10 + 20 + 30
    ASSERT_EQ(form.Label8->text().toStdString(), " 60");
    reset();
    form.Command3D1->click();
    EXPECT_EQ(Shown(messages()), "[]");
    // The coupons carry the boxes ticked at the start.
    Expect e{AllPicksBox(5)};
    e.stake = Tens({0, 1, 2});
    EXPECT_TRUE(SameLog(*log, RunLog({{1, rows[0]}, {2, rows[1]}}, e)));
    // Afterwards the grid shows the total in the fewest boxes: 50 + 10.
    EXPECT_EQ(ticked(), Tens({0, 3}));
    EXPECT_EQ(form.Label8->text().toStdString(), " 60");
    // The key rows are back in view.
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_FALSE(form.List2->isVisible());
    EXPECT_EQ(form.List1->ListIndex(), -1);
}

TEST_F(VarprintoPrint, WeightedRunWithoutStakeCheckClearsTheGrid) {
    const QStringList rows = rowsOf(5, 1);
    loadLines(rows);
    form.Check5->setChecked(true);
    noStakeCheck();
    tickTens({0});
    reset();
    form.Command3D1->click();
    Expect e{AllPicksBox(5)};
    e.stake = Tens({0});
    EXPECT_TRUE(SameLog(*log, RunLog({{1, rows[0]}}, e)));
    EXPECT_EQ(ticked(), StakeBoxes{});
    EXPECT_EQ(form.Label8->text().toStdString(), " 0");
    EXPECT_EQ(Shown(messages()), "[]");
}

TEST_F(VarprintoPrint, CancelledWeightedRunLeavesTheGridAndTheLists) {
    QStringList rows = rowsOf(6, 2);
    rows[1] = rowsOf(21, 1).front();
    loadLines(rowsOf(6, 2));
    form.List1->SetList(1, rows[1]);
    form.Check5->setChecked(true);
    stakeCheck();
    tickTens({0, 1});
    reset();
    vplat::MsgBoxScript::setNextAnswer(vplat::MsgResult::Cancel);
    form.Command3D1->click();
    EXPECT_EQ(Shown(messages()), Shown({kTooLong}));
    Expect e{AllPicksBox(6)};
    e.stake = Tens({0, 1});
    EXPECT_TRUE(SameLog(*log, RunLog({{1, rows[0]}}, e, false) << kNewPage << kEnd));
    // Neither the grid nor the key rows are brought back.
    EXPECT_EQ(ticked(), Tens({0, 1}));
    EXPECT_FALSE(form.List1->isVisible());
    EXPECT_TRUE(form.List2->isVisible());
}

// --- The selected row ------------------------------------------------------------------------------------------

TEST_F(VarprintoPrint, SelectedRowNeedsASelection) {
    noStakeCheck();
    form.Command3D5->click();
    EXPECT_EQ(Shown(messages()), Shown({kNoRow}));
    reset();
    loadLines(rowsOf(6, 3));
    form.Command3D5->click();
    EXPECT_EQ(Shown(messages()), Shown({kNoRow}));
    EXPECT_TRUE(SameLog(*log, {}));
}

TEST_F(VarprintoPrint, SelectedRowIsPrintedUnderItsRowNumber) {
    const QStringList rows = rowsOf(6, 4);
    loadLines(rows);
    // A weighted run's steps belong to the run of every row only.
    form.Check5->setChecked(true);
    stakeCheck();
    tickTens({0, 1});
    clickRow(form.List1, 2);
    ASSERT_EQ(form.List1->ListIndex(), 2);
    reset();
    form.Command3D5->click();
    EXPECT_EQ(Shown(messages()), "[]");
    Expect e{AllPicksBox(6)};
    e.stake = Tens({0, 1});
    EXPECT_TRUE(SameLog(*log, RunLog({{3, rows[2]}}, e)));
    EXPECT_EQ(ticked(), Tens({0, 1}));
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_FALSE(form.List2->isVisible());
}

// --- A range of rows -----------------------------------------------------------------------------------------------

TEST_F(VarprintoPrint, RangeOfRows) {
    const QStringList rows = rowsOf(6, 5);
    struct Case {
        const char* from;
        const char* to;
        int keyRows;
        const char* toAfter;
        std::vector<int> printed;  // row numbers; empty: the range message
    } cases[] = {
        {"", "3", 5, "3", {}},
        {"2", "", 5, "", {}},
        {"0", "3", 5, "3", {}},
        {"abc", "3", 5, "3", {}},
        {"2", "99", 5, "5", {2, 3, 4, 5}},
        {"4", "2", 5, "2", {}},
        {"3", "3", 5, "3", {3}},
        {"1", "5", 5, "5", {1, 2, 3, 4, 5}},
        {"1", "5", 0, "0", {}},
        {"-1", "2", 5, "2", {}},
        // Both ends rounded to the nearest row, halves to the even one; the
        // rows between them one by one.
        {"1.5", "3", 5, "3", {1, 2, 3}},
        {"2", "4.5", 5, "4.5", {2, 3, 4, 5}},
        {"2.5", "4", 5, "4", {3, 4}},
        {"0.5", "1.5", 5, "1.5", {1}},
        {"3.5", "3.6", 5, "3.6", {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to + " of " + std::to_string(c.keyRows));
        form.List1->Clear();
        form.List2->hide();
        form.List1->show();
        if (c.keyRows) loadLines(rows.mid(0, c.keyRows));
        form.Check5->setChecked(true);
        stakeCheck();
        tickTens({0, 1});
        form.Text3->setText(QString::fromUtf8(c.from));
        form.Text4->setText(QString::fromUtf8(c.to));
        reset();
        form.Command3D9->click();
        EXPECT_EQ(form.Text4->text().toStdString(), c.toAfter);
        if (c.printed.empty()) {
            EXPECT_EQ(Shown(messages()), Shown({kBadRange}));
            EXPECT_TRUE(SameLog(*log, {}));
        } else {
            EXPECT_EQ(Shown(messages()), "[]");
            std::vector<std::pair<int, QString>> printed;
            for (int n : c.printed) printed.push_back({n, rows[n - 1]});
            Expect e{AllPicksBox(6)};
            e.stake = Tens({0, 1});
            EXPECT_TRUE(SameLog(*log, RunLog(printed, e)));
        }
        // No steps of a weighted run.
        EXPECT_EQ(ticked(), Tens({0, 1}));
        EXPECT_TRUE(form.List1->isVisible());
        EXPECT_FALSE(form.List2->isVisible());
    }
}

// --- The optimal list ----------------------------------------------------------------------------------------------

const QString kRow1 = QStringLiteral("12345 H*23456 D*");
const QString kRow2 = QStringLiteral("12345 V*23456 D*");
const QString kLead = QStringLiteral("2018.05.12 Sz 3.15 Ab");  // 21 characters of anything

TEST_F(VarprintoPrint, OptimalListFromTheProgramFolder) {
    const QStringList items = {kLead + kRow2, kLead + kRow1, kLead + kRow2};
    write(QStringLiteral("opti.txt"), (items.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    loadLines({kRow1, kRow2});
    clickRow(form.List1, 1);
    // Twice: the second run starts from empty lists.
    for (int run = 0; run < 2; ++run) {
        form.Command3D10->click();
        EXPECT_EQ(Shown(form.List2->Items()), Shown({"1  " + kLead + kRow1, "2  " + kLead + kRow2}));
        EXPECT_EQ(Shown(form.List3->Items()), Shown(items));
        EXPECT_FALSE(form.List1->isVisible());
        EXPECT_TRUE(form.List2->isVisible());
        EXPECT_EQ(form.List1->ListIndex(), -1);
        EXPECT_EQ(Shown(form.List1->Items()), Shown({kRow1, kRow2}));
    }
    // "kulcs" brings the key rows back.
    form.Command3D7->click();
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_FALSE(form.List2->isVisible());
    EXPECT_EQ(Shown(messages()), "[]");
}

TEST_F(VarprintoPrint, OptimalListWithoutItsFile) {
    loadLines({kRow1, kRow2});
    // Missing, or far bigger than any list: a file that cannot be read.
    for (const bool huge : {false, true}) {
        SCOPED_TRACE(huge ? "a file of 1 GiB" : "no file");
        if (huge) {
            ASSERT_TRUE(MakeHugeFile(folder.file(QStringLiteral("opti.txt"))));
        }
        form.Command3D10->click();
        EXPECT_TRUE(form.List2->isVisible());
        EXPECT_FALSE(form.List1->isVisible());
        EXPECT_EQ(form.List2->ListCount(), 0);
        EXPECT_EQ(form.List3->ListCount(), 0);
        EXPECT_EQ(Shown(messages()), "[]");
    }
}

TEST_F(VarprintoPrint, OptimalListNeedsAKey) {
    write(QStringLiteral("opti.txt"), (kLead + kRow1 + "\r\n").toLatin1());
    form.Command3D10->click();
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_FALSE(form.List2->isVisible());
    EXPECT_EQ(form.List2->ListCount(), 0);
    EXPECT_EQ(form.List3->ListCount(), 0);
    EXPECT_EQ(Shown(messages()), "[]");
}

// --- PDF ---------------------------------------------------------------------------------------------------------

struct PdfWord {
    double xMin, yMin;  // millimetres from the page's top left
    QString text;
};

// The words of each page as pdftotext finds them.
std::optional<std::vector<std::vector<PdfWord>>> PdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page\b|<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="[-\d.]+" yMax="[-\d.]+">([^<]*)</word>)re"));
    std::vector<std::vector<PdfWord>> pages;
    for (auto it = tag.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.emplace_back();
        } else if (!pages.empty()) {
            constexpr double mmPerPoint = 25.4 / 72;
            pages.back().push_back({m.captured(1).toDouble() * mmPerPoint, m.captured(2).toDouble() * mmPerPoint, m.captured(3)});
        }
    }
    return pages;
}

// Every expected text lies on the page within 0.1 mm (its cell's top left),
// and the page holds no other mark.
void ExpectPage(const std::vector<PdfWord>& words, std::vector<PdfWord> expected) {
    constexpr double kMm = 0.1;
    std::vector<bool> used(words.size(), false);
    for (const PdfWord& e : expected) {
        bool found = false;
        for (size_t i = 0; i < words.size() && !found; ++i)
            if (!used[i] && words[i].text == e.text && std::abs(words[i].xMin - e.xMin) <= kMm &&
                std::abs(words[i].yMin - e.yMin) <= kMm)
                used[i] = found = true;
        std::string near;
        for (const PdfWord& w : words)
            if (w.text == e.text && std::abs(w.xMin - e.xMin) < 3 && std::abs(w.yMin - e.yMin) < 3)
                near += QStringLiteral(" (%1, %2)").arg(w.xMin, 0, 'f', 3).arg(w.yMin, 0, 'f', 3).toStdString();
        EXPECT_TRUE(found) << "\"" << e.text.toStdString() << "\" at (" << e.xMin << ", " << e.yMin << "); near:" << near;
    }
    auto marks = [](const std::vector<PdfWord>& list) {
        return std::count_if(list.begin(), list.end(), [](const PdfWord& w) { return w.text == QStringLiteral("*"); });
    };
    EXPECT_EQ(marks(words), marks(expected));
}

// The words of one coupon: the header's first word, the row number, the marks.
std::vector<PdfWord> CouponWords(const Coupon& c) {
    std::vector<PdfWord> words = {{57.75, 4.5, QStringLiteral("Morvik-Soft/2018")},
                                  {127.75, 4.5, c.rowNumber}};
    for (const Position& p : c.marks) words.push_back({p.x, p.y, QStringLiteral("*")});
    return words;
}

TEST_F(VarprintoPrint, CouponsInAPdfFile) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
    const QStringList rows = rowsOf(6, 2);
    const QString tooLong = rowsOf(21, 1).front();
    struct Case {
        const char* what;
        bool pageFeed;
        bool lastTooLong;  // a third row of 21 picks, skipped
        int pages;
        int firstCouponPage;  // from 0
    } cases[] = {
        {"two rows", false, false, 2, 0},
        {"a page feed first", true, false, 3, 1},
        {"the last row skipped", false, true, 2, 0},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        loadLines(rows);
        if (c.lastTooLong) form.List1->AddItem(tooLong);
        noStakeCheck();
        form.Check4->setChecked(c.pageFeed);
        const QString pdf = folder.file(QStringLiteral("kupon%1.pdf").arg(++run));
        vplat::SetPrinterFactory([pdf] { return vplat::OpenPdfPrinter(pdf); });
        form.Command3D1->click();
        EXPECT_EQ(messages().size(), (c.pageFeed ? 1 : 0) + (c.lastTooLong ? 1 : 0));

        const auto pages = PdfPages(pdf);
        ASSERT_TRUE(pages) << "pdftotext could not read " << pdf.toStdString();
        ASSERT_EQ(int(pages->size()), c.pages);
        for (int p = 0; p < c.firstCouponPage; ++p) EXPECT_TRUE((*pages)[size_t(p)].empty()) << "page " << p + 1;
        for (int r = 0; r < 2; ++r) {
            SCOPED_TRACE(r + 1);
            const std::vector<Coupon> coupons =
                varprinto::RowCoupons(CouponSettings{}, rows[r], r + 1, AllPicksBox(6), StakeBoxes{});
            ASSERT_EQ(coupons.size(), 1u);
            ExpectPage((*pages)[size_t(c.firstCouponPage + r)], CouponWords(coupons[0]));
        }
    }
}

// The PDF printer's pages as they are fed ("N" a new page) and printed on
// ("P" a text): a page fed through before the first text stays an empty
// page, pages fed after the last text are not made.
TEST_F(VarprintoPrint, PdfPagesAsFed) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
    struct Case {
        const char* steps;
        std::vector<int> wordsOnPage;  // empty: no file at all
    } cases[] = {
        {"", {}}, {"P", {1}}, {"PP", {2}}, {"NP", {0, 1}}, {"PN", {1}}, {"PNP", {1, 1}}, {"PNNP", {1, 0, 1}},
        {"N", {0}}, {"NN", {0, 0}}, {"NPN", {0, 1}}, {"NNPNN", {0, 0, 1}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const QString pdf = folder.file(QStringLiteral("seiten%1.pdf").arg(++run));
        std::unique_ptr<vplat::Printer> printer = vplat::OpenPdfPrinter(pdf);
        printer->setScale(vplat::Printer::Scale::Millimetres);
        printer->setFontName(kHeaderFont);
        printer->setFontSize(12);
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 'N') {
                printer->newPage();
            } else {
                printer->setCurrentX(20);
                printer->setCurrentY(30 + 10 * double(step - c.steps));
                printer->print(QStringLiteral("Lap"));
            }
        }
        printer->endDoc();
        EXPECT_FALSE(printer->failed()) << printer->error().toStdString();
        printer.reset();
        if (c.wordsOnPage.empty()) {
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        const auto pages = PdfPages(pdf);
        ASSERT_TRUE(pages) << "pdftotext could not read " << pdf.toStdString();
        ASSERT_EQ(pages->size(), c.wordsOnPage.size());
        for (size_t p = 0; p < pages->size(); ++p) EXPECT_EQ(int((*pages)[p].size()), c.wordsOnPage[p]) << "page " << p + 1;
    }
}

}  // namespace
