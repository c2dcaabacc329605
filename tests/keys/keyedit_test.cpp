#include "main/keys/keyedit.h"

#include <gtest/gtest.h>

#include "platform/fonts.h"

using keys::FixedPick;
using keys::KeyLines;

namespace {

QStringList Trimmed(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts) out << t.trimmed();
    return out;
}

KeyLines Key(std::initializer_list<std::pair<const char*, const char*>> lines) {
    KeyLines k;
    for (const auto& [row, odds] : lines) {
        k.rows << QLatin1String(row);
        k.odds << QLatin1String(odds);
    }
    return k;
}

TEST(MinMaxTrim, BoundsAreInclusiveAndOrderIsKept) {
    const KeyLines key = Key({{"a", "      1.99"}, {"b", "      2.00"}, {"c", "      3.50"},
                              {"d", "      5.00"}, {"e", "      5.01"}});
    struct Case {
        double lower, upper;
        QStringList rows;
    } cases[] = {
        {2, 5, {"b", "c", "d"}},
        {4, 4, {}},
        {3.5, 3.5, {"c"}},
        {0, 0, {}},  // both boxes empty: every row with odds
        {0, 100, {"a", "b", "c", "d", "e"}},
        {5.005, 5.01, {"e"}},
    };
    for (const Case& c : cases) {
        const KeyLines kept = keys::TrimByOdds(key, c.lower, c.upper);
        EXPECT_EQ(kept.rows, c.rows) << c.lower << ".." << c.upper;
        ASSERT_EQ(kept.odds.size(), kept.rows.size());
        for (qsizetype i = 0; i < kept.rows.size(); ++i)
            EXPECT_EQ(kept.odds[i], key.odds[key.rows.indexOf(kept.rows[i])]);
    }
}

TEST(MinMaxTrim, ComparesTheOddsAsShown) {
    // The text shows the product with two decimals; an odds text that is no
    // number counts as 0.
    const KeyLines key = Key({{"a", "      2.00"}, {"b", "  x"}, {"c", ""}});
    EXPECT_EQ(keys::TrimByOdds(key, 2, 2).rows, QStringList{"a"});
    EXPECT_EQ(keys::TrimByOdds(key, 0, 0).rows, (QStringList{"b", "c"}));
    // Trimming twice equals trimming once with the narrower bounds.
    const KeyLines wide = Key({{"a", "  1.50"}, {"b", "  2.50"}, {"c", "  3.00"}, {"d", " 10.00"}, {"e", " 12.00"}});
    EXPECT_EQ(keys::TrimByOdds(keys::TrimByOdds(wide, 2, 10), 3, 10).rows, keys::TrimByOdds(wide, 3, 10).rows);
}

TEST(MinMaxTrim, KeyRowsAndOddsTextsOfUnequalCounts) {
    // As after a restore from snapshots of unequal length: the trimming
    // visits the odds texts; each one out of bounds takes the key row of its
    // line, if there is one, along.
    struct Case {
        const char* what;
        QStringList rows, odds;
        QStringList keptRows, keptOdds;
    } cases[] = {
        {"key rows past the odds texts stay", {"a", "b", "c", "d"}, {"  1.00", "  3.00"}, {"b", "c", "d"}, {"  3.00"}},
        {"odds texts past the key rows go alone", {"a"}, {"  3.00", "  1.00", "  4.00"}, {"a"}, {"  3.00", "  4.00"}},
        {"no odds texts", {"a", "b"}, {}, {"a", "b"}, {}},
        {"no key rows", {}, {"  1.00", "  3.00"}, {}, {"  3.00"}},
    };
    for (const Case& c : cases) {
        const KeyLines kept = keys::TrimByOdds({c.rows, c.odds}, 2, 5);
        EXPECT_EQ(kept.rows, c.keptRows) << c.what;
        EXPECT_EQ(kept.odds, c.keptOdds) << c.what;
    }
}

class FixedPicks : public ::testing::Test {
protected:
    std::vector<QString> codes = std::vector<QString>(100000);
    keys::FontPadder padder{vplat::WindowFont()};
    void group(int id, const QString& code) { codes[size_t(id)] = code; }

    void SetUp() override {
        for (int id = 10001; id <= 10006; ++id) group(id, QString::number(id - 10000).rightJustified(2, u'0'));
        group(20001, QStringLiteral("11"));
        group(20002, QStringLiteral("12"));
        group(20003, QStringLiteral("03"));  // the group of event 10003
    }
};

TEST_F(FixedPicks, AppendsEveryFixedPickInOrderAndMultipliesTheShownOdds) {
    const KeyLines key = Key({{"10001 H*10002 D*", "      2.35"}, {"10001 H*10004 V*", "      3.00"},
                              {"10002 D*10004 V*", "      x"}});
    const std::vector<FixedPick> fixed = {{"20001", "H", "2.00"}, {"20002", "10", "1.50"}};
    const KeyLines out = keys::AppendFixedPicks(key, fixed, codes, padder);
    EXPECT_EQ(out.rows, (QStringList{"10001 H*10002 D*20001 H*2000210*", "10001 H*10004 V*20001 H*2000210*",
                                     "10002 D*10004 V*20001 H*2000210*"}));
    // 2.35 as shown, not the unformatted product; a text that is no number counts 0.
    EXPECT_EQ(Trimmed(out.odds), (QStringList{"7.05", "9.00", "0.00"}));
    for (const QString& t : out.odds) EXPECT_EQ(t, padder(t.trimmed(), 10));
}

TEST_F(FixedPicks, KeyRowsPastTheOddsTextsStartFromZero) {
    // Every key row is extended; one without an odds text of its own (the
    // odds list is shorter) has the product 0. Odds texts past the key rows
    // are not read.
    const std::vector<FixedPick> fixed = {{"20001", "H", "2.00"}};
    const KeyLines shorter = keys::AppendFixedPicks({{"10001 H*", "10002 H*"}, {"  1.50"}}, fixed, codes, padder);
    EXPECT_EQ(shorter.rows, (QStringList{"10001 H*20001 H*", "10002 H*20001 H*"}));
    EXPECT_EQ(Trimmed(shorter.odds), (QStringList{"3.00", "0.00"}));
    const KeyLines longer =
        keys::AppendFixedPicks({{"10001 H*"}, {"  1.50", "  2.50", "  3.50"}}, fixed, codes, padder);
    EXPECT_EQ(longer.rows, QStringList{"10001 H*20001 H*"});
    EXPECT_EQ(Trimmed(longer.odds), QStringList{"3.00"});
}

TEST_F(FixedPicks, RowsThatClashAreDroppedAndTheRestKeepTheirOrder) {
    const KeyLines key = Key({{"10001 H*10002 D*", "  1.00"}, {"10001 H*10003 V*", "  1.00"},
                              {"10002 D*10004 V*", "  1.00"}, {"10003 H*10004 H*", "  1.00"},
                              {"10005 H*10005 D*", "  1.00"}});
    // Event 20003 shares its ban group with event 10003; a row holding one
    // event twice clashes by itself.
    const std::vector<FixedPick> fixed = {{"20003", "V", "2.00"}};
    const KeyLines out = keys::AppendFixedPicks(key, fixed, codes, padder);
    EXPECT_EQ(out.rows, (QStringList{"10001 H*10002 D*20003 V*", "10002 D*10004 V*20003 V*"}));
    EXPECT_EQ(Trimmed(out.odds), (QStringList{"2.00", "2.00"}));

    // A fixed pick whose event a row already holds, with any outcome.
    const std::vector<FixedPick> same = {{"10002", "V", "1.00"}};
    EXPECT_EQ(keys::AppendFixedPicks(key, same, codes, padder).rows,
              (QStringList{"10001 H*10003 V*10002 V*", "10003 H*10004 H*10002 V*"}));
}

TEST_F(FixedPicks, FixedPicksOfOneGroupOrAppendedTwiceLeaveNoRow) {
    const KeyLines key = Key({{"10001 H*", "  1.00"}, {"10002 H*", "  1.00"}});
    const std::vector<FixedPick> twoOutcomes = {{"20001", "H", "2.00"}, {"20001", "V", "3.00"}};
    EXPECT_TRUE(keys::AppendFixedPicks(key, twoOutcomes, codes, padder).rows.isEmpty());

    const std::vector<FixedPick> one = {{"20001", "H", "2.00"}};
    const KeyLines once = keys::AppendFixedPicks(key, one, codes, padder);
    ASSERT_EQ(once.rows.size(), 2);
    const KeyLines twice = keys::AppendFixedPicks(once, one, codes, padder);
    EXPECT_TRUE(twice.rows.isEmpty());
    EXPECT_TRUE(twice.odds.isEmpty());
}

TEST_F(FixedPicks, EventsWithoutABanGroupShareTheEmptyGroup) {
    // An event the last Convert did not list has the empty group text, and
    // two of them compare equal.
    const KeyLines key = Key({{"10001 H*", "  1.00"}});
    const std::vector<FixedPick> one = {{"30000", "H", "1.00"}};
    EXPECT_EQ(keys::AppendFixedPicks(key, one, codes, padder).rows, QStringList{"10001 H*30000 H*"});
    const std::vector<FixedPick> two = {{"30000", "H", "1.00"}, {"30001", "D", "1.00"}};
    EXPECT_TRUE(keys::AppendFixedPicks(key, two, codes, padder).rows.isEmpty());
}

}  // namespace
