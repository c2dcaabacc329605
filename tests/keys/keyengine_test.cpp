#include "main/keys/keyengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "common/numfmt.h"
#include "keytestoffer.h"
#include "platform/fonts.h"
#include "tests/support/timing.h"

using namespace Qt::StringLiterals;

using keys::KeyRows;

namespace {

QString Id(int i) { return QString::number(10000 + i); }

QStringList Trimmed(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts) out << t.trimmed();
    return out;
}

void ExpectSameKey(const KeyRows& actual, const KeyRows& expected) {
    EXPECT_EQ(actual.limitReached, expected.limitReached);
    ASSERT_EQ(actual.rows.size(), expected.rows.size());
    for (qsizetype i = 0; i < actual.rows.size(); ++i) {
        ASSERT_EQ(actual.rows[i], expected.rows[i]) << "row " << i;
        ASSERT_EQ(actual.products[std::size_t(i)], expected.products[std::size_t(i)]) << "row " << i;
    }
}

TEST(KeyPick, IsEightCharactersWithTheOutcomeRightAligned) {
    const struct {
        const char16_t* outcome;
        const char16_t* pick;
    } cases[] = {
        {u"H", u"12345 H*"},
        {u"D", u"12345 D*"},
        {u"2", u"12345 2*"},
        {u"12", u"1234512*"},
        {u"1X2", u"12345X2*"},  // a three-character code keeps its last two
        {u"", u"12345  *"},     // an empty cell still gives eight characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.outcome).toStdString());
        EXPECT_EQ(keys::MakePick(u"12345", QString::fromUtf16(c.outcome)), QString::fromUtf16(c.pick));
    }
}

// The combination-ban check over a row text, with codes looked up by event id.
TEST(CombinationBan, ComparesTheCodesOfAllPicksByEventId) {
    std::vector<QString> codes(100000);
    codes[11111] = QStringLiteral("01");
    codes[22222] = QStringLiteral("02");
    codes[33333] = QStringLiteral("03");
    codes[44444] = QStringLiteral("01");
    codes[55555] = QStringLiteral(" 1");  // another text than "01"
    codes[66666] = QStringLiteral("ab");
    codes[77777] = QStringLiteral("AB");
    codes[0] = QStringLiteral("02");

    const struct {
        const char* what;
        const char16_t* row;
        bool hit;
    } cases[] = {
        {"empty row", u"", false},
        {"one pick", u"11111 H*", false},
        {"different groups", u"11111 H*22222 D*33333 V*", false},
        {"first and last share a group", u"11111 H*22222 D*33333 V*44444 2*", true},
        {"neighbours share a group", u"22222 H*11111 H*44444 V*", true},
        {"two outcomes of one event", u"33333 H*33333 V*", true},
        {"a last pick without its asterisk counts", u"11111 H*44444 V", true},
        {"seven characters are still one pick", u"11111 H", false},
        {"codes compare as exact text", u"11111 H*55555 D*", false},
        {"case matters", u"66666 H*77777 D*", false},
        {"equal codes found whatever the text order", u"66666 H*77777 D*66666 V*", true},
        {"an id outside 0 to 99999 has no code", u"-0001 H*-0001 D*", false},
        {"an id that is no number reads 0", u"ABCDE H*22222 D*", true},
        {"an unfilled entry is an empty code", u"12121 H*13131 D*", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keys::BanHit(QString::fromUtf16(c.row), codes), c.hit);
    }
}

TEST(CombinationBan, LongRowsWithFixedPicksAppended) {
    std::vector<QString> codes(100000);
    QString row;
    for (int i = 0; i < 40; ++i) {
        codes[std::size_t(20000 + i)] = QString::number(100 + i);
        row += keys::MakePick(QString::number(20000 + i), u"H");
    }
    EXPECT_FALSE(keys::BanHit(row, codes));
    codes[20039] = QStringLiteral("100");  // the last pick joins the first one's group
    EXPECT_TRUE(keys::BanHit(row, codes));
}

TEST(CombinationBan, TableShorterThanTheIdsGivesEmptyCodes) {
    std::vector<QString> codes(10);
    codes[1] = u"05"_s;
    EXPECT_TRUE(keys::BanHit(u"50000 H*60000 D*", codes));
    EXPECT_FALSE(keys::BanHit(u"00001 H*60000 D*", codes));
}

TEST(GroupNumbers, ReadTheGroupTextAsAWholeNumber) {
    const struct {
        const char16_t* text;
        int group;
    } cases[] = {
        {u"07", 7}, {u" 7", 7}, {u"7 ", 7}, {u"12", 12}, {u"+3", 3}, {u"-3", -3},
        {u"2.5", 2},  // a fraction rounds half to even
        {u"3.5", 4}, {u"", 0}, {u"ab", 0}, {u"7a", 0}, {u"1 2", 0}, {u".", 0},
        {u"40000", 0},  // outside the 16-bit range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(keys::GroupNumber(QString::fromUtf16(c.text)), c.group);
    }
}

TEST(MarkChecks, NeedOneMarkMoreThanPicksPerRow) {
    using keys::MarkCheck;
    const struct {
        int marked;
        int type;
        MarkCheck check;
    } cases[] = {
        {0, 1, MarkCheck::NoOddsMarked}, {0, 12, MarkCheck::NoOddsMarked},
        {1, 1, MarkCheck::TooFewMarks},  {2, 1, MarkCheck::Ok},
        {3, 3, MarkCheck::TooFewMarks},  {4, 3, MarkCheck::Ok},
        {12, 12, MarkCheck::TooFewMarks}, {13, 12, MarkCheck::Ok},
        {500, 12, MarkCheck::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.marked << " marks, type " << c.type);
        EXPECT_EQ(keys::CheckMarks(c.marked, c.type), c.check);
    }
    EXPECT_EQ(keys::MarkCheckMessage(MarkCheck::NoOddsMarked), QStringLiteral("Nincs ODDS kijelölve !"));
    EXPECT_EQ(keys::MarkCheckMessage(MarkCheck::TooFewMarks), QStringLiteral("Hibás tippelés !"));
    EXPECT_TRUE(keys::MarkCheckMessage(MarkCheck::Ok).isEmpty());
    EXPECT_EQ(keys::RowLimitMessage(), QStringLiteral("Maximum 32736 sor generálható!"));
}

// Four marks with four groups; the example key of type 3.
class TypeThreeExample : public testing::Test {
protected:
    void SetUp() override {
        offer.add(u"12345"_s, u"H"_s, 1.50, u"01"_s)
            .add(u"23456"_s, u"D"_s, 3.20, u"02"_s)
            .add(u"34567"_s, u"V"_s, 2.00, u"03"_s)
            .add(u"45678"_s, u"2"_s, 1.80, u"04"_s);
    }
    KeyTestOffer offer;
};

TEST_F(TypeThreeExample, ListsEveryCombinationInTableOrderWithItsOdds) {
    const keys::KeyResult key = keys::BuildKey(offer.marks(), 3, offer.codes(), vplat::WindowFont());
    const QStringList rows = {u"12345 H*23456 D*34567 V*"_s, u"12345 H*23456 D*45678 2*"_s,
                              u"12345 H*34567 V*45678 2*"_s, u"23456 D*34567 V*45678 2*"_s};
    EXPECT_EQ(key.rows, rows);
    EXPECT_EQ(Trimmed(key.oddsTexts), (QStringList{u"9.60"_s, u"8.64"_s, u"5.40"_s, u"11.52"_s}));
    for (const QString& t : key.oddsTexts) EXPECT_TRUE(t.startsWith(u' ')) << t.toStdString();
    EXPECT_FALSE(key.limitReached);
}

TEST_F(TypeThreeExample, DropsRowsWithTwoPicksOfOneGroup) {
    offer.codes()[23456] = u"01"_s;  // the first two marks in one group
    const KeyRows key = offer.key(3);
    EXPECT_EQ(key.rows, (QStringList{offer.row({0, 2, 3}), offer.row({1, 2, 3})}));
}

// The full check looks groups up by event id, so two outcomes of one event
// never share a row of types 2 and 3, whatever their group cells say; type 1
// lists every mark.
TEST(KeyEnumeration, TwoOutcomesOfOneEventNeverShareAFullyCheckedRow) {
    KeyTestOffer offer;
    offer.add(u"11111"_s, u"H"_s, 1.4, u"01"_s)
        .add(u"22222"_s, u"H"_s, 2.1, u"02"_s)
        .add(u"22222"_s, u"V"_s, 3.3, u"03"_s)
        .add(u"33333"_s, u"D"_s, 2.9, u"04"_s)
        .add(u"44444"_s, u"D"_s, 3.0, u"04"_s);
    EXPECT_EQ(offer.key(1).rows.size(), 5);
    EXPECT_EQ(offer.key(2).rows,
              (QStringList{offer.row({0, 1}), offer.row({0, 2}), offer.row({0, 3}), offer.row({0, 4}),
                           offer.row({1, 3}), offer.row({1, 4}), offer.row({2, 3}), offer.row({2, 4})}));
    EXPECT_EQ(offer.key(3).rows,
              (QStringList{offer.row({0, 1, 3}), offer.row({0, 1, 4}), offer.row({0, 2, 3}),
                           offer.row({0, 2, 4})}));
}

TEST(KeyEnumeration, NPlusOneMarksGiveNPlusOneRowsEachLeavingOneOut) {
    for (int type = 1; type <= 12; ++type) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        KeyTestOffer offer;
        for (int i = 0; i <= type; ++i) offer.addNumbered(i, QString::number(i + 1));
        const KeyRows key = offer.key(type);
        ASSERT_EQ(key.rows.size(), type + 1);
        // row r leaves out mark type - r: the first leaves out the last mark,
        // the last leaves out the first
        for (int r = 0; r <= type; ++r) {
            QString expected;
            for (int m = 0; m <= type; ++m)
                if (m != type - r) expected += keys::MakePick(Id(m), u"H");
            EXPECT_EQ(key.rows[r], expected) << "row " << r;
        }
        EXPECT_FALSE(key.limitReached);
    }
}

TEST(KeyEnumeration, AllMarksInOneGroupGiveAnEmptyKey) {
    for (int type = 2; type <= 12; ++type) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        KeyTestOffer offer;
        for (int i = 0; i < 20; ++i) offer.addNumbered(i, u"05"_s);
        const KeyRows key = offer.key(type);
        EXPECT_TRUE(key.rows.isEmpty());
        EXPECT_TRUE(key.products.empty());
        EXPECT_FALSE(key.limitReached);
    }
}

// Groups 1, 2, 1 with type 2 (full check) and 1, 2, 1, 3, 4 with types 3
// (full) and 4 (neighbours only).
TEST(KeyEnumeration, FullCheckAgainstNeighbourCheck) {
    KeyTestOffer three;
    three.addNumbered(0, u"1"_s).addNumbered(1, u"2"_s).addNumbered(2, u"1"_s);
    EXPECT_EQ(three.key(2).rows, (QStringList{three.row({0, 1}), three.row({1, 2})}));

    KeyTestOffer five;
    for (const char16_t* g : {u"1", u"2", u"1", u"3", u"4"}) five.addNumbered(int(five.marks().size()), QString::fromUtf16(g));
    EXPECT_EQ(five.key(4).rows, (QStringList{five.row({0, 1, 2, 3}), five.row({0, 1, 2, 4}),
                                             five.row({0, 1, 3, 4}), five.row({1, 2, 3, 4})}));
    const KeyRows typeThree = five.key(3);
    EXPECT_EQ(typeThree.rows.size(), 7);  // 10 combinations, 3 with marks 1 and 3 together
    for (const QString& row : typeThree.rows)
        EXPECT_FALSE(row.contains(Id(0)) && row.contains(Id(2))) << row.toStdString();
}

TEST(KeyEnumeration, NeighbourCheckComparesGroupsAsNumbers) {
    KeyTestOffer offer;
    // "07" and " 7" are one group; "x" and "y" are no numbers, so both group 0
    for (const char16_t* g : {u"07", u"8", u" 7", u"x", u"y"}) offer.addNumbered(int(offer.marks().size()), QString::fromUtf16(g));
    EXPECT_EQ(offer.key(4).rows, (QStringList{offer.row({0, 1, 2, 3}), offer.row({0, 1, 2, 4})}));
}

// Marks 1 to 96 share a group, 97 to 100 have groups of their own, and the
// marks from the 101st on would give many more rows, but take part in none.
TEST(KeyEnumeration, NeighbourCheckedTypesUseTheFirstHundredMarksOnly) {
    KeyTestOffer offer;
    for (int i = 0; i < 96; ++i) offer.addNumbered(i, u"7"_s);
    for (int i = 96; i < 104; ++i) offer.addNumbered(i, QString::number(i));
    const KeyRows key = offer.key(4);
    // a first pick from the shared group with three of marks 97 to 100, and
    // the row of marks 97 to 100
    EXPECT_EQ(key.rows.size(), 96 * 4 + 1);
    for (const QString& row : key.rows)
        for (int i = 100; i < 104; ++i) ASSERT_FALSE(row.contains(Id(i))) << row.toStdString();
    EXPECT_EQ(key.rows.mid(0, 5), (QStringList{offer.row({0, 96, 97, 98}), offer.row({0, 96, 97, 99}),
                                               offer.row({0, 96, 98, 99}), offer.row({0, 97, 98, 99}),
                                               offer.row({1, 96, 97, 98})}));
    EXPECT_EQ(key.rows.back(), offer.row({96, 97, 98, 99}));
    EXPECT_FALSE(key.limitReached);

    // the fully checked types take every mark
    const KeyRows typeThree = offer.key(3);
    EXPECT_TRUE(typeThree.rows.back().contains(Id(103)));
}

// Exactly 32736 accepted rows pass without the limit; one more row stops the
// build with the 32736 rows listed first.
TEST(KeyEnumeration, RowLimitOfNeighbourCheckedTypes) {
    const int groups[] = {15, 5, 102, 18, 130, 5, 17, 5, 111, 29, 111, 111, 5, 5, 14, 15, 16,
                          17, 18, 111, 120, 127, 111, 123, 24, 111, 16, 127, 19, 29, 130, 17, 24};
    KeyTestOffer offer;
    for (const int g : groups) offer.addNumbered(int(offer.marks().size()), QString::number(g));
    const KeyRows exact = offer.key(4);
    EXPECT_EQ(exact.rows.size(), keys::kRowLimit);
    EXPECT_FALSE(exact.limitReached);
    ExpectSameKey(exact, offer.reference(4));

    offer.addNumbered(int(offer.marks().size()), u"999"_s);
    const KeyRows over = offer.key(4);
    EXPECT_EQ(over.rows.size(), keys::kRowLimit);
    EXPECT_TRUE(over.limitReached);
    ExpectSameKey(over, offer.reference(4));
}

// The fully checked types stop at the same limit: 257 marks, with groups of
// 17, 7 and 3 marks and the others alone, give C(257, 2) - 136 - 21 - 3 =
// 32736 rows of type 2.
TEST(KeyEnumeration, RowLimitOfFullyCheckedTypes) {
    KeyTestOffer offer;
    for (int i = 0; i < 257; ++i) {
        const QString group = i < 17 ? u"A"_s : i < 24 ? u"B"_s : i < 27 ? u"C"_s : QString::number(i);
        offer.addNumbered(i, group);
    }
    const KeyRows exact = offer.key(2);
    EXPECT_EQ(exact.rows.size(), keys::kRowLimit);
    EXPECT_FALSE(exact.limitReached);
    ExpectSameKey(exact, offer.reference(2));

    offer.addNumbered(257, u"last"_s);
    const KeyRows over = offer.key(2);
    EXPECT_EQ(over.rows.size(), keys::kRowLimit);
    EXPECT_TRUE(over.limitReached);
    ExpectSameKey(over, offer.reference(2));
}

TEST(KeyEnumeration, TypeTwelveFromAHundredGroupsStopsAtTheLimit) {
    KeyTestOffer offer;
    for (int i = 0; i < 100; ++i) offer.addNumbered(i, QString::number(i));
    const KeyRows key = offer.key(12);
    EXPECT_TRUE(key.limitReached);
    ExpectSameKey(key, offer.reference(12));
    EXPECT_EQ(key.rows.front(), offer.row({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(key.rows[1], offer.row({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
}

// Random offers against the plain reference: duplicate events, clashing and
// unreadable groups, ids without a code, every outcome length, and now and
// then an event id of four characters, whose shorter picks shift the ids of
// the row text that the full check reads.
TEST(KeyEnumeration, MatchesThePlainReferenceOnRandomOffers) {
    std::mt19937 random(20240611);
    const QString outcomes[] = {u"H"_s, u"D"_s, u"V"_s, u"2"_s, u"12"_s, u"1X2"_s, QString()};
    const QString groupTexts[] = {u"1"_s, u"2"_s, u"3"_s, u"03"_s, u" 2"_s, u"x"_s, u"4"_s, u"5"_s};
    const QString oddIds[] = {u"-0001"_s, u"2e+05"_s, u"ABCDE"_s, u"1234"_s};
    for (int round = 0; round < 240; ++round) {
        const int type = 1 + round % 12;
        const int marks = type + 1 + int(random() % (type <= 3 ? 18 : type <= 6 ? 10 : 5));
        KeyTestOffer offer;
        for (int i = 0; i < marks; ++i) {
            QString id = Id(int(random() % 12));
            if (random() % 20 == 0) id = oddIds[random() % 4];
            const double odds = 1.0 + double(random() % 400) / 100.0;
            offer.add(id, outcomes[random() % 7], odds, groupTexts[random() % 8]);
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", type " << type << ", " << marks << " marks");
        ExpectSameKey(offer.key(type), offer.reference(type));
    }
}

// Offers whose marks come in runs of one group, as loads of one ban group
// each leave them: about as many runs as a row has picks, now and then a
// run that repeats an earlier run's group, a run of ids without a code, or
// (fully checked types) a four-character id, whose row texts are checked
// whole. Sizes stay small enough for the reference to try every combination.
TEST(KeyEnumeration, MatchesThePlainReferenceWhenGroupsComeInRuns) {
    std::mt19937 random(20261216);
    // the combinations of up to k of n marks: the reference tries them all
    const auto prefixes = [](int n, int k) {
        double c = 1, sum = 1;
        for (int i = 0; i < k; ++i) sum += c = c * (n - i) / (i + 1);
        return sum;
    };
    struct Seen {
        int empty = 0;
        int withRows = 0;
    } full, neighbours;
    for (int round = 0; round < 240; ++round) {
        const int type = 1 + round % 12;
        const int runs = type <= 3 ? 1 + int(random() % 6) : type - 1 + int(random() % 3);
        const int fewest = std::max(runs, type + 1);
        int most = fewest;
        while (prefixes(most + 1, type) <= 4000) ++most;
        const int marks = fewest + int(random() % std::uint32_t(most - fewest + 1));
        // a mark in each run, the others spread at random
        std::vector<int> lengths(std::size_t(runs), 1);
        for (int extra = runs; extra < marks; ++extra) ++lengths[random() % std::uint32_t(runs)];

        KeyTestOffer offer;
        const bool shortId = type <= 3 && random() % 8 == 0;
        std::vector<int> groups;
        for (std::size_t r = 0; r < lengths.size(); ++r) {
            // a new group, or now and then an earlier one that is not the previous run's
            int group = int(r) + 1;
            if (r >= 2 && random() % 3 == 0) {
                const int earlier = groups[random() % (r - 1)];
                if (earlier != groups.back()) group = earlier;
            }
            groups.push_back(group);
            const bool noCode = type <= 3 && random() % 6 == 0;
            for (int i = 0; i < lengths[r]; ++i) {
                const int m = int(offer.marks().size());
                QString id = noCode ? u"-%1"_s.arg(m, 4, 10, QLatin1Char('0')) : Id(m);
                if (shortId && m == marks / 2) id = u"1234"_s;
                offer.add(id, u"H"_s, 1.0 + double(random() % 400) / 100.0, QString::number(group));
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", type " << type << ", " << marks << " marks in "
                                        << lengths.size() << " runs");
        const KeyRows expected = offer.reference(type);
        ExpectSameKey(offer.key(type), expected);
        Seen& seen = type <= 3 ? full : neighbours;
        ++(expected.rows.isEmpty() ? seen.empty : seen.withRows);
    }
    // both kinds of key came up for both checks
    EXPECT_GT(full.empty, 0);
    EXPECT_GT(full.withRows, 0);
    EXPECT_GT(neighbours.empty, 0);
    EXPECT_GT(neighbours.withRows, 0);
}

// Loads of one ban group each, with fewer groups than a row needs: no row can
// be made, and finding that out takes no time (it once took from seconds to
// many minutes). The bound is loose on purpose: the tests also run slowed
// down by sanitizers.
TEST(KeyEnumeration, TooFewGroupRunsGiveAnEmptyKeyQuickly) {
    const struct {
        int runs;
        int length;
        int type;
    } cases[] = {
        {8, 13, 9}, {9, 12, 10}, {10, 10, 11}, {11, 9, 12}, {11, 6, 12}, {2, 500, 3}, {1, 1000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.runs << " runs of " << c.length << ", type " << c.type);
        KeyTestOffer offer;
        for (int i = 0; i < c.runs * c.length; ++i) offer.addNumbered(i, QString::number(1 + i / c.length));
        const auto start = std::chrono::steady_clock::now();
        const KeyRows key = offer.key(c.type);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(key.rows.isEmpty());
        EXPECT_FALSE(key.limitReached);
        EXPECT_LT(elapsed, vtest::TimeLimit(std::chrono::seconds(2)));
    }
}

// As many group runs as a row has picks: every row takes one pick from each
// run, so row r picks, from each run, the mark given by the matching digit
// of r written in base 9. The build stops at the limit just as quickly.
TEST(KeyEnumeration, OneRowPickPerGroupRunUntilTheLimit) {
    KeyTestOffer offer;
    for (int i = 0; i < 99; ++i) offer.addNumbered(i, QString::number(1 + i / 9));
    const auto start = std::chrono::steady_clock::now();
    const KeyRows key = offer.key(11);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(key.limitReached);
    ASSERT_EQ(key.rows.size(), keys::kRowLimit);
    EXPECT_LT(elapsed, vtest::TimeLimit(std::chrono::seconds(2)));
    for (const int r : {0, 1, 9, 80, 6561, 20000, keys::kRowLimit - 1}) {
        QString row;
        int digits = r;
        for (int run = 10; run >= 0; --run, digits /= 9)
            row.prepend(keys::MakePick(Id(run * 9 + digits % 9), u"H"));
        EXPECT_EQ(key.rows[r], row) << "row " << r;
    }
}

TEST(KeyEnumeration, FewerMarksThanPicksOrAnUnknownTypeGiveNoRows) {
    KeyTestOffer offer;
    for (int i = 0; i < 5; ++i) offer.addNumbered(i, QString::number(i));
    EXPECT_EQ(offer.key(5).rows.size(), 1);  // the caller's count check refuses this
    EXPECT_TRUE(offer.key(6).rows.isEmpty());
    EXPECT_TRUE(offer.key(0).rows.isEmpty());
    EXPECT_TRUE(offer.key(13).rows.isEmpty());
    EXPECT_TRUE(KeyTestOffer().key(1).rows.isEmpty());
}

// Products in single precision after every multiplication, "0.00" with ties
// away from zero on seven digits.
TEST(OddsTexts, ShowTheProductWithTwoDecimals) {
    const struct {
        std::vector<double> odds;
        const char16_t* text;
    } cases[] = {
        {{1.50, 3.20, 2.00}, u"9.60"},
        {{1.50, 3.20, 1.80}, u"8.64"},
        {{3.20, 2.00, 1.80}, u"11.52"},
        {{1.25, 1.7}, u"2.13"},   // 2.125 exactly: the tie goes up
        {{2.5, 0.0}, u"0.00"},    // an odds cell without a number
        {{1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1, 1.1}, u"3.14"},
        // 8815.55488 exactly; in single precision 8815.5546875, which shows
        // on seven digits as 8815.555
        {{12.43, 59.2, 11.98}, u"8815.56"},
        {{1.0}, u"1.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        KeyTestOffer offer;
        for (const double o : c.odds) offer.add(Id(int(offer.marks().size())), u"H"_s, o, QString::number(offer.marks().size()));
        offer.addNumbered(50, u"50"_s);  // one mark more than picks; its row comes later
        const KeyRows key = offer.key(int(c.odds.size()));
        ASSERT_FALSE(key.rows.isEmpty());
        EXPECT_EQ(keys::FormatOdds(key.products.front()), QString::fromUtf16(c.text));
    }
}

// The odds text of every kind of product is the general number formatter's
// "0.00": random floats of every size, the bounds of the ranges the odds
// texts are made in directly, ties on the seventh digit, and values that
// carry into another digit.
TEST(OddsTexts, AreTheGeneralFormattersText) {
    std::vector<float> products = {0.0f, -0.0f, 1e-3f, std::nextafter(1e-3f, 0.0f), 5e-3f, 0.005f, 0.015f,
                                   0.125f, 1.0f, 1.0078125f, 2.675f, 9.995f, 9.9999995f, 99999.99f, 99999.995f,
                                   std::nextafter(1e5f, 0.0f), 1e5f, 123456.75f, 999999.94f, 1e6f, 1e6f + 0.5f,
                                   9999999.0f, 1e7f, 16777217.0f, 123456789.0f, 1234567.5f, 8.5e18f,
                                   std::nextafter(9e18f, 0.0f), 9e18f, 3.4e38f, -1.5f, -0.001f, 1e-30f,
                                   std::numeric_limits<float>::denorm_min(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN()};
    // Values p / 128: their seventh digit is often a tie.
    for (int p = 1; p < 128 * 200; p += 7) products.push_back(float(p) / 128.0f);
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        products.push_back(f);
        products.push_back(std::uniform_real_distribution<float>(0.0f, 1e6f)(random));
    }
    const keys::FontPadder padder(vplat::WindowFont());
    const QStringList texts = keys::OddsTexts(products, padder);
    ASSERT_EQ(texts.size(), qsizetype(products.size()));
    for (std::size_t i = 0; i < products.size(); ++i) {
        const QString expected = FormatSingle(products[i], u"0.00");
        ASSERT_EQ(keys::FormatOdds(products[i]), expected) << products[i];
        ASSERT_EQ(texts[qsizetype(i)], padder(expected, keys::kOddsTextDigits)) << products[i];
    }
}

TEST(OddsTexts, StandRightAlignedToTenDigitsInTheWindowFont) {
    KeyTestOffer offer;
    const double odds[] = {1.05, 9.9, 1.5, 12.0, 3.2, 101.0, 1.01};
    for (const double o : odds) offer.add(Id(int(offer.marks().size())), u"H"_s, o, QString::number(offer.marks().size()));
    const keys::FontPadder padder(vplat::WindowFont());
    const keys::KeyResult key = keys::BuildKey(offer.marks(), 3, offer.codes(), padder);
    const int target = padder.width(u"6666666666"_s);
    const KeyRows rows = offer.key(3);
    ASSERT_EQ(key.oddsTexts.size(), rows.rows.size());
    EXPECT_EQ(key.rows, rows.rows);
    for (qsizetype i = 0; i < key.oddsTexts.size(); ++i) {
        const QString& t = key.oddsTexts[i];
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(t.trimmed(), keys::FormatOdds(rows.products[std::size_t(i)]));
        EXPECT_GE(padder.width(t), target);
        if (t.startsWith(u' ')) {
            EXPECT_LT(padder.width(t.mid(1)), target);
        }
    }
}
}  // namespace
