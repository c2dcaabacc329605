/*
 * Checks how a key's picks are turned into numbered tip cells and how rows are then kept or
 * dropped by the number of selected tips they hold. Rows first go through NumberEvents, whose
 * index and event count are handed to every later step that looks up a pick. A selection is a
 * table of flags indexed by cell number, so it must be built for the same numbering as the rows it
 * is tested against. Single picks are covered first, then whole rows, then lists of rows, and
 * finally a key of 1200 events.
 */
#include "filter/tips.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "filter/keyload.h"

using namespace zuzeze;

namespace {

// Each event owns three consecutive cells, so a cell is 3 * (event - 1) + outcome. Event 1200 with
// outcome 2 gives 3 * 1199 + 2 = 3599. Numbering starts at 1, which leaves 0 free to mean "no
// cell".
TEST(TipCells, NumberedByEventAndOutcome) {
    EXPECT_EQ(TipCell(1, 1), 1);
    EXPECT_EQ(TipCell(1, 3), 3);
    EXPECT_EQ(TipCell(2, OutcomeNumber(u'V')), 6);
    EXPECT_EQ(TipCell(3, OutcomeNumber(u'H')), 7);
    EXPECT_EQ(TipCell(1000, 3), 3000);
    EXPECT_EQ(TipCell(1200, 2), 3599);

    // Case-sensitive; anything but "D" and "V" is a home win.
    const std::pair<QChar, int> letters[] = {{u'H', 1}, {u'D', 2}, {u'V', 3}, {u'd', 1},
                                             {u'v', 1}, {u'X', 1}, {u' ', 1}, {QChar(), 1}};
    for (const auto& [letter, number] : letters) EXPECT_EQ(OutcomeNumber(letter), number) << int(letter.unicode());
}

// Events numbered 00012 (1), 00034 (2), 00056 (3).
class Tips : public ::testing::Test {
protected:
    // Must stay declared before the two members below: they are initialized from it in declaration
    // order, and index is a reference into it.
    const EventNumbering n = NumberEvents({QStringLiteral("00012 H*00034 D*00056 V*")});
    const std::vector<int>& index = n.eventIndex;
    const int events = n.eventCount;

    // The selection of these cells.
    std::vector<char> selected(std::initializer_list<int> cells) const {
        // One slot more than there are cells, because slot 0 belongs to no tip. With three events
        // that is 10 slots, and the cells passed in must lie in 0 to 9, as the writes are
        // unchecked.
        std::vector<char> tip(size_t(3 * events + 1), 0);
        for (int c : cells) tip[size_t(c)] = 1;
        return tip;
    }
};

TEST_F(Tips, CellOfEachPick) {
    ASSERT_EQ(events, 3);
    struct Case {
        const char* row;
        // Position of the pick in the row, counted from 1.
        int k;
        int cell;
    } cases[] = {
        {"00012 H*00034 D*00056 V*", 1, 1},
        {"00012 H*00034 D*00056 V*", 2, 5},
        {"00012 H*00034 D*00056 V*", 3, 9},
        {"00034 V*", 1, 6},
        {"00056 H*", 1, 7},
        {"00034 d*", 1, 4},         // lowercase: a home win
        {"00012 H*00056 D", 2, 8},  // the last pick without "*"
        {"00012 H*00056", 2, 0},    // too short to hold an outcome
        {"00012 H*", 2, 0},         // beyond the row
        {"00012 H*", 0, 0},
        {"00099 H*", 1, 0},  // not numbered
        {"0a012 H*", 1, 0},  // ids that are not five digits
        {" 0012 H*", 1, 0},
        {"0012  H*", 1, 0},
        {"-0012 H*", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickTipCell(QString::fromLatin1(c.row), c.k, index, events), c.cell) << c.row << " pick " << c.k;

    // Numbered beyond the count it is given: no cell.
    EXPECT_EQ(PickTipCell(u"00056 V*", 1, index, 2), 0);
    // The count is an inclusive limit: event 2 still has its cell, 3 * 1 + 3 = 6.
    EXPECT_EQ(PickTipCell(u"00034 V*", 1, index, 2), 6);
    // An index shorter than the ids.
    EXPECT_EQ(PickTipCell(u"00056 V*", 1, std::vector<int>(10), 3), 0);
}

TEST_F(Tips, PresentCellsAreThoseTheRowsName) {
    // The last row adds nothing, since one id has no number and the other is malformed. Cell 5 is
    // named by two rows and is still just flagged, not counted.
    const std::vector<char> present = PresentCells(
        {QStringLiteral("00012 H*00034 D*"), QStringLiteral("00034 D*00056 V*"), QStringLiteral("00099 H*0x012 H*")},
        index, events);
    ASSERT_EQ(present.size(), 10u);
    const std::vector<char> expected = {0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(present, expected);
    EXPECT_EQ(PresentCells({}, index, events), std::vector<char>(10, 0));
}

TEST_F(Tips, SelectedTipsOfARow) {
    // The tips 00012 "H" and 00034 "D".
    const std::vector<char> tip = selected({1, 5});
    // The measure adds one for each pick whose cell is selected. In "00012 D*00034 D*" the cells
    // are 2 and 5, and only 5 is selected, giving 1.
    struct Case {
        const char* row;
        int measure;
    } cases[] = {
        {"00012 H*00034 D*00056 V*", 2},
        {"00012 D*00034 D*", 1},
        {"00012 D*00034 H*00056 V*", 0},
        {"00012 H*00012 H*00034 D*", 3},  // every pick counts on its own
        {"00012 H*00034 D", 2},           // the last pick without "*"
        {"0x012 H*00034 D*", 1},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectedTips(QString::fromLatin1(c.row), tip, index, events), c.measure) << c.row;

    // A selection table shorter than the cells of the key reads only what it has.
    EXPECT_EQ(SelectedTips(u"00012 H*00056 V*", std::vector<char>{0, 1}, index, events), 1);
    // With an empty table no cell can be selected, so the row measures 0.
    EXPECT_EQ(SelectedTips(u"00012 H*00056 V*", {}, index, events), 0);
}

TEST_F(Tips, RowsWithTipsWithinTheBounds) {
    const std::vector<char> tip = selected({1, 5, 9});
    const QStringList rows = {
        QStringLiteral("00012 H*00034 D*00056 V*"),  // 3
        QStringLiteral("00012 D*00034 D*"),          // 1
        QStringLiteral("00012 D*00034 H*"),          // 0
        QStringLiteral("00012 H*00056 V*"),          // 2
        QStringLiteral("00034 D*"),                  // 1
    };
    // Both bounds are inclusive and may be fractional: 1.5 to 3 keeps the rows with 3 and 2 tips.
    // Kept rows stay in list order, and a lower bound above the upper keeps none.
    struct Case {
        double lower, upper;
        QStringList kept;
    } cases[] = {
        {1, 2, {rows[1], rows[3], rows[4]}},
        {2, 2, {rows[3]}},
        {0, 0, {rows[2]}},
        {0, 3, rows},
        {1.5, 3, {rows[0], rows[3]}},
        {0, 1.5, {rows[1], rows[2], rows[4]}},
        {4, 9, {}},
        {2, 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowsWithTipsWithin(rows, tip, index, events, c.lower, c.upper), c.kept) << c.lower << " to " << c.upper;
}

TEST_F(Tips, RowsWithTipsOtherThanN) {
    const std::vector<char> tip = selected({1, 5});
    const QStringList rows = {
        QStringLiteral("00012 H*00034 D*00056 V*"),  // 2
        QStringLiteral("00012 D*00034 D*"),          // 1
        QStringLiteral("00056 H*"),                  // 0
    };
    // Rows whose count equals n are dropped. A value no row can reach, such as 1.5 or -1,
    // therefore leaves the whole list.
    struct Case {
        double n;
        QStringList kept;
    } cases[] = {
        {2, {rows[1], rows[2]}},
        {1, {rows[0], rows[2]}},
        {0, {rows[0], rows[1]}},
        {1.5, rows},
        {-1, rows},
        {3, rows},
    };
    for (const Case& c : cases) EXPECT_EQ(RowsWithTipsOtherThan(rows, tip, index, events, c.n), c.kept) << c.n;
}

TEST(TipsBeyondAThousandEvents, EveryEventHasItsTips) {
    // 1200 events, one row each, with "H" and "V".
    QStringList rows;
    // Both %1 markers take the same id, so each row names one event twice. Ids rise with the rows,
    // which makes event e the one in rows[e - 1].
    for (int e = 1; e <= 1200; ++e)
        rows << QStringLiteral("%1 H*%1 V*").arg(20000 + e);
    const EventNumbering n = NumberEvents(rows);
    ASSERT_EQ(n.eventCount, 1200);

    const std::vector<char> present = PresentCells(rows, n.eventIndex, n.eventCount);
    ASSERT_EQ(present.size(), size_t(3 * 1200 + 1));
    // Two of the three cells of each event are named: 2 * 1200 = 2400.
    EXPECT_EQ(std::count(present.begin(), present.end(), 1), 2400);
    EXPECT_EQ(present[size_t(TipCell(1200, 3))], 1);
    EXPECT_EQ(present[size_t(TipCell(1200, 2))], 0);

    std::vector<char> tip(present.size(), 0);
    // Cell 3 * 1099 + 3 = 3300, the "V" of event 1100. Only rows[1099] names it, so both filters
    // below must single out that row.
    tip[size_t(TipCell(1100, 3))] = 1;
    EXPECT_EQ(PickTipCell(rows[1099], 2, n.eventIndex, n.eventCount), 3300);
    EXPECT_EQ(RowsWithTipsWithin(rows, tip, n.eventIndex, n.eventCount, 1, 1), QStringList{rows[1099]});
    EXPECT_EQ(RowsWithTipsOtherThan(rows, tip, n.eventIndex, n.eventCount, 0), QStringList{rows[1099]});
}

}  // namespace
