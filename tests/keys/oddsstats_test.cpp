// The odds interval statistics as a plain function: the lines of each
// interval that holds a value, the open last interval, the total, and the
// widths that give nothing or little.
#include <gtest/gtest.h>

#include <QStringList>

#include "main/keys/oddsstats.h"

using keys::StatisticsLines;

namespace {

// Odds texts as the odds list shows them: right-aligned with blanks in front.
QStringList Odds(std::initializer_list<const char*> values) {
    QStringList out;
    for (const char* v : values) out << QStringLiteral("%1").arg(QLatin1String(v), 10);
    return out;
}

TEST(StatisticsLines, OneLinePerIntervalThenTheTotal) {
    const QStringList odds = Odds({"1.50", "12.00", "99.99", "0.00", "50.00",                    // 0 - 100
                                   "100.00", "150.00", "199.99", "120.50", "101", "110", "199",  // 100 - 200
                                   "100000.00", "2500000.00", "123456.78"});                   // open
    EXPECT_EQ(StatisticsLines(odds, 100), (QStringList{
                                              "    0 -  100    5",
                                              "    100 -  200    7",
                                              "    100000 -                 3",
                                              "",
                                              "   15",
                                          }));
    // Precisely: three blanks, the bound with its sign position, " - ", and
    // fifteen blanks in place of the open interval's upper bound.
    EXPECT_EQ(StatisticsLines(odds, 100)[2], QStringLiteral("   ") + " 100000" + " - " + QString(15, u' ') + " 3");
}

TEST(StatisticsLines, IntervalsWithoutValuesAreLeftOut) {
    // 250 lies in 200 - 300; nothing between 300 and 5000.
    EXPECT_EQ(StatisticsLines(Odds({"250.00", "5050.00", "5099.00"}), 100),
              (QStringList{"    200 -  300    1", "    5000 -  5100    2", "", "   3"}));
}

TEST(StatisticsLines, AValueOnABoundCountsInTheIntervalAbove) {
    EXPECT_EQ(StatisticsLines(Odds({"200.00", "199.99", "300.00"}), 100),
              (QStringList{"    100 -  200    1", "    200 -  300    1", "    300 -  400    1", "", "   3"}));
    // The last bounded interval and the first value of the open one.
    EXPECT_EQ(StatisticsLines(Odds({"99999.99", "100000.00"}), 100),
              (QStringList{"    99900 -  100000    1", "    100000 -                 1", "", "   2"}));
}

TEST(StatisticsLines, FractionalWidthBoundsWithoutLeadingZero) {
    EXPECT_EQ(StatisticsLines(Odds({"0.60", "0.90", "1.20"}), 0.5),
              (QStringList{"    .5 -  1    2", "    1 -  1.5    1", "", "   3"}));
    // The open interval of a width of 0.5 begins at 500.
    EXPECT_EQ(StatisticsLines(Odds({"500.00", "7000.00"}), 0.5),
              (QStringList{"    500 -                 2", "", "   2"}));
}

TEST(StatisticsLines, NoValuesGiveOnlyTheTotal) {
    EXPECT_EQ(StatisticsLines({}, 100), (QStringList{"", "   0"}));
}

TEST(StatisticsLines, WidthZeroGivesNoLine) {
    EXPECT_TRUE(StatisticsLines(Odds({"1.50", "2.00"}), 0).isEmpty());
    EXPECT_TRUE(StatisticsLines({}, 0).isEmpty());
}

TEST(StatisticsLines, NegativeWidthCountsOnlyZeroValues) {
    EXPECT_EQ(StatisticsLines(Odds({"0.00", "1.50", "250.00", "0"}), -100),
              (QStringList{"    0 - -100    2", "", "   2"}));
    EXPECT_EQ(StatisticsLines(Odds({"1.50", "250.00"}), -100), (QStringList{"", "   0"}));
}

TEST(StatisticsLines, TotalOfManyValues) {
    QStringList odds;
    for (int i = 0; i < 1200; ++i) odds << QStringLiteral("%1").arg(1.5 + i, 10, 'f', 2);  // 1.50 .. 1200.50
    const QStringList lines = StatisticsLines(odds, 100);
    ASSERT_EQ(lines.size(), 12 + 1 + 2);
    EXPECT_EQ(lines[0], "    0 -  100    99");  // 1.50 .. 99.50
    EXPECT_EQ(lines[1], "    100 -  200    100");
    EXPECT_EQ(lines[11], "    1100 -  1200    100");
    EXPECT_EQ(lines[12], "    1200 -  1300    1");
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[14], "   1200");
}

}  // namespace
