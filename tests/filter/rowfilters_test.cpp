#include "filter/rowfilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zuzeze;

namespace {

// A row of picks with these outcome letters, events 10001, 10002, ... in
// ascending order.
QString Row(const char* letters) {
    QString row;
    int id = 10001;
    for (const char* c = letters; *c; ++c) {
        if (*c == ' ') continue;
        row += QStringLiteral("%1 %2*").arg(id++).arg(QLatin1Char(*c));
    }
    return row;
}

// A row whose last pick lacks its "*".
QString WithoutLastStar(const char* letters) { return Row(letters).chopped(1); }

TEST(FavouriteFilter, CountsPicksOfFavouriteEvents) {
    const std::vector<bool> favourite = FavouriteTable({12, 34});
    EXPECT_EQ(FavouriteCount(u"00012 H*00034 D*00056 V*", favourite), 2);
    EXPECT_EQ(FavouriteCount(u"00011 H*00035 D*00056 V*", favourite), 0);
    EXPECT_EQ(FavouriteCount(u"00034 V*", favourite), 1);
    EXPECT_EQ(FavouriteCount(u"00012 H*00034 D", favourite), 2);  // the last pick without "*" counts
    EXPECT_EQ(FavouriteCount(u"", favourite), 0);

    // No favourite at all: every row measures 0.
    const std::vector<bool> none = FavouriteTable({0, 0, 0});
    EXPECT_EQ(FavouriteCount(u"00012 H*00034 D*", none), 0);
}

// The favourite ids come from the 48 box entries, where 0 marks an entry
// without an id: event 00000 is never a favourite.
TEST(FavouriteFilter, TableTakesOnlyIdsFromOneTo99999) {
    std::vector<double> ids(48, 0.0);
    ids[0] = 12;
    ids[5] = 99999;
    ids[7] = 1;
    ids[9] = 100000;
    ids[10] = -4;
    const std::vector<bool> table = FavouriteTable(ids);
    ASSERT_EQ(table.size(), 100000u);
    EXPECT_EQ(std::count(table.begin(), table.end(), 1), 3);
    EXPECT_EQ(table[1], 1);
    EXPECT_EQ(table[12], 1);
    EXPECT_EQ(table[99999], 1);
    EXPECT_EQ(table[0], 0);

    EXPECT_EQ(FavouriteCount(u"00000 H*00012 D*", table), 1);
}

TEST(OutcomeCountFilter, CountsPicksWithTheLetterWhereverTheyStand) {
    struct Case {
        QString row;
        int h, d, v;
    } cases[] = {
        {Row("H D H V H"), 3, 1, 1},
        {Row("V V V"), 0, 0, 3},
        {Row(""), 0, 0, 0},
        {WithoutLastStar("D H D"), 1, 2, 0},             // the last pick without "*" counts
        {QStringLiteral("10001 h*10002 D*"), 0, 1, 0},  // upper case only
        {QStringLiteral("1000110*10002 V*"), 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutcomeCount(c.row, u'H'), c.h) << c.row.toStdString();
        EXPECT_EQ(OutcomeCount(c.row, u'D'), c.d) << c.row.toStdString();
        EXPECT_EQ(OutcomeCount(c.row, u'V'), c.v) << c.row.toStdString();
    }
}

TEST(RunFilter, LongestRunOfEachLetterInTheOrderThePicksStand) {
    struct Case {
        QString row;
        int h, d, v;
    } cases[] = {
        {Row("H H D H H H"), 3, 1, 0},
        {Row("H H H D H H"), 3, 1, 0},  // the longest run first
        {Row("D D V D D D D V"), 0, 4, 1},
        {Row("H D V H D V"), 1, 1, 1},
        {Row("V"), 0, 0, 1},
        {Row(""), 0, 0, 0},
        {WithoutLastStar("H H D D D"), 2, 3, 0},  // the last pick without "*" counts
        // A letter other than H, D, V breaks no run.
        {QStringLiteral("10001 H*10002 X*10003 H*10004 H*"), 3, 0, 0},
        {QStringLiteral("10001 D*10002 h*10003 D*"), 0, 2, 0},
        {QStringLiteral("10001 V*1000210*10003 V*10004 H*10005 V*"), 1, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongestRun(c.row, u'H'), c.h) << c.row.toStdString();
        EXPECT_EQ(LongestRun(c.row, u'D'), c.d) << c.row.toStdString();
        EXPECT_EQ(LongestRun(c.row, u'V'), c.v) << c.row.toStdString();
    }
    // Only the three letters have runs.
    EXPECT_EQ(LongestRun(u"10001 X*10002 X*", u'X'), 0);
}

TEST(FilterPass, KeepsRowsWithinInclusiveBoundsInTheirOrder) {
    // Draws per row: 0, 2, 1, 3, 2, 2.
    const QStringList rows = {Row("H H V"), Row("D D H"), Row("D V"), Row("D D D"), Row("H D D"), Row("D H D H")};
    const auto draws = [](QStringView row) { return OutcomeCount(row, u'D'); };
    struct Case {
        double lower, upper;
        std::vector<int> kept;  // indexes into rows
    } cases[] = {
        {2, 2, {1, 4, 5}},
        {0, 3, {0, 1, 2, 3, 4, 5}},
        {1.5, 3, {1, 3, 4, 5}},   // a fractional minimum lets 2 and more pass
        {1, 1.99, {2}},
        {0, 0, {0}},
        {3, 3, {3}},
        {4, 10, {}},
        {0, -1, {}},
        {5, 3, {}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const int i : c.kept) expected << rows[i];
        const QStringList kept = FilterRows(rows, draws, c.lower, c.upper);
        EXPECT_EQ(kept, expected) << c.lower << ".." << c.upper;
        // A second pass over its own result keeps it as it is.
        EXPECT_EQ(FilterRows(kept, draws, c.lower, c.upper), kept) << c.lower << ".." << c.upper;
    }

    // Each filter's measure through the same pass.
    const std::vector<bool> favourite = FavouriteTable({10003});
    EXPECT_EQ(FilterRows(rows, [&](QStringView r) { return FavouriteCount(r, favourite); }, 1, 1),
              QStringList({rows[0], rows[1], rows[3], rows[4], rows[5]}));
    EXPECT_EQ(FilterRows(rows, [](QStringView r) { return LongestRun(r, u'D'); }, 0, 1),
              QStringList({rows[0], rows[2], rows[5]}));
    EXPECT_TRUE(FilterRows({}, draws, 0, 10).isEmpty());
}

}  // namespace
