// Where the coupon's marks go: the origin and the fine adjustments read from
// the position fields, the id and outcome marks of each slot, the
// combination, stake and continuation boxes, and how a key row is shared
// out over one or two coupons.
#include "print/coupon.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

using namespace varprinto;

namespace {

// The printer gets single precision; two decimals is what counts.
constexpr double kTolerance = 0.005;

struct Expected {
    double x, y;
};

std::string Text(const Position& p) { return QStringLiteral("(%1, %2)").arg(p.x, 0, 'f', 3).arg(p.y, 0, 'f', 3).toStdString(); }

::testing::AssertionResult At(const Position& p, Expected e) {
    if (std::abs(double(p.x) - e.x) <= kTolerance && std::abs(double(p.y) - e.y) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "mark at " << Text(p) << ", expected (" << e.x << ", " << e.y << ")";
}

::testing::AssertionResult AllAt(const std::vector<Position>& marks, const std::vector<Expected>& expected) {
    if (marks.size() != expected.size()) {
        auto failure = ::testing::AssertionFailure();
        failure << marks.size() << " marks, expected " << expected.size() << ":";
        for (const Position& p : marks) failure << " " << Text(p);
        return failure;
    }
    for (size_t i = 0; i < marks.size(); ++i)
        if (auto r = At(marks[i], expected[i]); !r) return r << " (mark " << i << ")";
    return ::testing::AssertionSuccess();
}

// The settings of the window's fields: vertical, horizontal and the nine fine
// adjustments (Text6 ... Text14) by field number.
CouponSettings Settings(const QString& text1 = QStringLiteral("0"), const QString& text2 = QStringLiteral("0"),
                        const std::map<int, QString>& fine = {}) {
    std::array<QString, 9> f;
    for (const auto& [field, text] : fine) f[size_t(field - 6)] = text;
    return ReadCouponSettings(text1, text2, f);
}

// A pick as the key file holds it: five-digit id, outcome right-aligned, "*".
QString Pick(const QString& id, const QString& outcome) {
    return id + outcome.rightJustified(2, u' ') + QLatin1Char('*');
}
// A row of n picks of id 00000 and outcome "H".
QString ZeroRow(int n) {
    QString row;
    for (int i = 0; i < n; ++i) row += Pick(QStringLiteral("00000"), QStringLiteral("H"));
    return row;
}

std::vector<Position> Marks(const CouponSettings& s, const QString& row, int first, int last) {
    return EventMarks(s, SplitKeyRow(row), first, last);
}

// The six marks of a pick of id 00000 "H" whose block starts at (x, y).
std::vector<Expected> ZeroPickAt(double x, double y) {
    return {{x, y}, {x + 4.22, y}, {x + 8.44, y}, {x + 12.66, y}, {x + 16.88, y}, {x, y + 42.2}};
}

StakeBoxes NoStake() { return StakeBoxes{}; }

// --- The position fields -------------------------------------------------------------

TEST(CouponSettingsFields, OriginFromTheTwoShiftFields) {
    struct Case {
        const char* text1;
        const char* text2;
        double originX, originY;
    } cases[] = {
        {"0", "0", 52.75, -5.5},
        {"", "", 52.75, -5.5},
        {"-5,5", "-53", -0.25, -11},
        {"-5.5", "-53", -0.25, -11},
        {"abc", "mm", 52.75, -5.5},  // a field holding text reads 0
        {"2 5", "0", 52.75, 19.5},   // blanks inside the number are passed over
        {"1,5,2", "0", 52.75, -4},   // only the first comma is a decimal point
        {" -1,5 ", "2", 54.75, -7},
        {"3mm", "-1.25x", 51.5, -2.5},
    };
    for (const Case& c : cases) {
        const CouponSettings s = Settings(QString::fromUtf8(c.text1), QString::fromUtf8(c.text2));
        EXPECT_NEAR(s.originX, c.originX, 1e-4) << c.text1 << " / " << c.text2;
        EXPECT_NEAR(s.originY, c.originY, 1e-4) << c.text1 << " / " << c.text2;
    }
}

// --- Event marks ---------------------------------------------------------------------------

TEST(CouponEventMarks, FirstPickMarksItsFiveIdDigitsAndItsOutcome) {
    EXPECT_TRUE(AllAt(Marks(Settings(), ZeroRow(1), 1, 1),
                      {{52.75, 19.5}, {56.97, 19.5}, {61.19, 19.5}, {65.41, 19.5}, {69.63, 19.5}, {52.75, 61.7}}));
}

TEST(CouponEventMarks, EachSlotHasItsBlockOnTheForm) {
    // Picks 1 to 10 of a row of ten: three columns 30.5 mm apart, blocks
    // 47.1 mm apart; the tenth pick goes to the third column of the fourth
    // block.
    const Expected starts[10] = {{52.75, 19.5},  {83.25, 19.5},  {113.75, 19.5},  {52.75, 66.6},  {83.25, 66.6},
                                 {113.75, 66.6}, {52.75, 113.7}, {83.25, 113.7}, {113.75, 113.7}, {113.75, 160.8}};
    const QString row = ZeroRow(10);
    for (int k = 1; k <= 10; ++k)
        EXPECT_TRUE(AllAt(Marks(Settings(), row, k, k), ZeroPickAt(starts[k - 1].x, starts[k - 1].y))) << "pick " << k;
    EXPECT_TRUE(At(Marks(Settings(), row, 10, 10).back(), {113.75, 203.0}));
}

TEST(CouponEventMarks, OutcomeBoxesAndTwoDigitCodes) {
    struct Case {
        const char* outcome;
        std::vector<Expected> outcomeMarks;  // after the five id marks of pick 1
    } cases[] = {
        {"H", {{52.75, 61.7}}},
        {"D", {{56.95, 61.7}}},
        {"V", {{61.15, 61.7}}},
        {"12", {{74.25, 23.72}, {78.35, 27.94}}},
        {"09", {{74.25, 19.5}, {78.35, 57.48}}},
        {"1H", {{74.25, 23.72}, {78.35, 19.5}}},  // a letter in a code marks row 0
        // Anything else one character long goes into the H box.
        {"d", {{52.75, 61.7}}},
        {"", {{52.75, 61.7}}},
        {"X", {{52.75, 61.7}}},
    };
    for (const Case& c : cases) {
        const std::vector<Position> marks =
            Marks(Settings(), Pick(QStringLiteral("00000"), QString::fromUtf8(c.outcome)), 1, 1);
        ASSERT_GE(marks.size(), 5u) << c.outcome;
        EXPECT_TRUE(AllAt(std::vector<Position>(marks.begin() + 5, marks.end()), c.outcomeMarks)) << c.outcome;
    }
}

TEST(CouponEventMarks, PickFiveOfTheWorkedExample) {
    // Any origin; block 1 (slots 4-6) moved 1.5 mm down by Text6.
    for (const auto& [text1, text2] : {std::pair{"0", "0"}, std::pair{"-5,5", "-53"}, std::pair{"3", "-2.5"}}) {
        const CouponSettings s = Settings(QString::fromUtf8(text1), QString::fromUtf8(text2), {{6, QStringLiteral("1.5")}});
        const double fx = s.originX + 30.5, fy = s.originY + 73.6;
        const QString before = ZeroRow(4);
        const std::vector<Expected> id = {
            {fx, fy}, {fx + 4.22, fy + 16.88}, {fx + 8.44, fy + 29.54}, {fx + 12.66, fy + 4.22}, {fx + 16.88, fy + 4.22}};

        std::vector<Expected> v = id;
        v.push_back({fx + 8.4, fy + 42.2});
        EXPECT_TRUE(AllAt(Marks(s, before + Pick(QStringLiteral("04711"), QStringLiteral("V")), 5, 5), v)) << text1;

        std::vector<Expected> code = id;
        code.push_back({fx + 21.5, fy + 4.22});
        code.push_back({fx + 25.6, fy + 8.44});
        EXPECT_TRUE(AllAt(Marks(s, before + Pick(QStringLiteral("04711"), QStringLiteral("12")), 5, 5), code)) << text1;
    }
}

TEST(CouponEventMarks, EventIdsAsTheKeyHoldsThem) {
    // Id 7: four marks in digit row 0, the fifth in row 7.
    EXPECT_TRUE(AllAt(Marks(Settings(), Pick(QStringLiteral("00007"), QStringLiteral("H")), 1, 1),
                      {{52.75, 19.5}, {56.97, 19.5}, {61.19, 19.5}, {65.41, 19.5}, {69.63, 49.04}, {52.75, 61.7}}));
    // An id written with leading blanks marks as its zero-padded form.
    const QString padded = QStringLiteral("  123 H*");
    EXPECT_EQ(SplitKeyRow(padded).front().id, 123);
    EXPECT_EQ(Marks(Settings(), padded, 1, 1), Marks(Settings(), Pick(QStringLiteral("00123"), QStringLiteral("H")), 1, 1));
    // The outcome loses its blanks; the id is the number it begins with.
    const std::vector<CouponPick> picks = SplitKeyRow(QStringLiteral("04711 V*0001212*"));
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].id, 4711);
    EXPECT_EQ(picks[0].outcome, QStringLiteral("V"));
    EXPECT_EQ(picks[1].id, 12);
    EXPECT_EQ(picks[1].outcome, QStringLiteral("12"));
}

TEST(CouponEventMarks, SlotsOfTheSecondCoupon) {
    const std::pair<int, int> slotOfPick[] = {{1, 1}, {3, 3}, {9, 9}, {10, 12}, {11, 1}, {13, 3}, {19, 9}, {20, 12}};
    for (const auto& [pick, slot] : slotOfPick) EXPECT_EQ(SlotOf(pick), slot) << "pick " << pick;

    // Pick 13 with code 12: the code columns of slot 3.
    const QString row = ZeroRow(12) + Pick(QStringLiteral("00000"), QStringLiteral("12"));
    const std::vector<Position> marks = Marks(Settings(), row, 13, 13);
    ASSERT_EQ(marks.size(), 7u);
    EXPECT_TRUE(At(marks[5], {135.25, 23.72}));
    EXPECT_TRUE(At(marks[6], {139.35, 27.94}));
    // Pick 20 lies where pick 10 lies.
    EXPECT_EQ(Marks(Settings(), ZeroRow(20), 20, 20), Marks(Settings(), ZeroRow(10), 10, 10));
}

// --- Boxes, header and row number --------------------------------------------------------

TEST(CouponBoxes, CombinationStakeContinuationHeaderAndRowNumber) {
    const CouponSettings s = Settings();
    std::vector<bool> combination(20, false);
    for (int x : {0, 4, 5, 19}) combination[size_t(x)] = true;
    StakeBoxes stake{};
    stake[0][0] = true;  // Check1(0): 10
    stake[1][1] = true;  // Check2(1): 200
    stake[3][3] = true;  // Check6(3): 50 000
    // Combination boxes first, then the stake boxes row by row.
    EXPECT_TRUE(AllAt(BoxMarks(s, 20, combination, stake), {{82.75, 165.0},
                                                             {99.63, 165.0},
                                                             {82.75, 169.22},
                                                             {99.63, 177.66},
                                                             {86.75, 190.25},
                                                             {90.97, 194.47},
                                                             {99.41, 202.91}}));
    EXPECT_TRUE(At(ContinuationMark(s), {99.75, 182.05}));
    EXPECT_TRUE(At(HeaderPosition(s), {57.75, 4.5}));
    EXPECT_TRUE(At(RowNumberPosition(s), {127.75, 4.5}));
}

TEST(CouponBoxes, OnlyCombinationBoxesBelowTheRowsPickCount) {
    std::vector<bool> combination(20, true);
    // Rows of three picks: boxes 0, 1, 2 only.
    EXPECT_TRUE(AllAt(BoxMarks(Settings(), 3, combination, NoStake()), {{82.75, 165.0}, {86.97, 165.0}, {91.19, 165.0}}));
    // A panel with fewer boxes than picks marks the boxes it has.
    EXPECT_TRUE(AllAt(BoxMarks(Settings(), 20, {false, true}, NoStake()), {{86.97, 165.0}}));
    EXPECT_TRUE(BoxMarks(Settings(), 0, combination, NoStake()).empty());
}

// Every mark group of a full coupon, each moved by the fields that move it and
// by no other.
TEST(CouponBoxes, EachFieldMovesOnlyItsOwnMarks) {
    enum Group { Block0, Block1, Block2, Block3, Combination, Stake, Continuation, Header, RowNumber, kGroups };
    const char* names[kGroups] = {"block 0", "block 1", "block 2", "block 3", "combination", "stake", "continuation", "header", "row number"};
    std::vector<bool> combination(20, false);
    combination[3] = combination[9] = true;
    StakeBoxes stake{};
    stake[0][2] = stake[2][1] = true;
    const QString row = ZeroRow(10);
    auto groups = [&](const CouponSettings& s) {
        std::array<std::vector<Position>, kGroups> g;
        for (int b = 0; b < 3; ++b) g[size_t(b)] = Marks(s, row, 3 * b + 1, 3 * b + 3);
        g[Block3] = Marks(s, row, 10, 10);
        g[Combination] = BoxMarks(s, 10, combination, StakeBoxes{});
        g[Stake] = BoxMarks(s, 10, {}, stake);
        g[Continuation] = {ContinuationMark(s)};
        g[Header] = {HeaderPosition(s)};
        g[RowNumber] = {RowNumberPosition(s)};
        return g;
    };
    const auto base = groups(Settings());

    struct Case {
        const char* text1;
        const char* text2;
        int field;  // 6 to 14, or 0 for none
        const char* value;
        std::vector<Group> moved;
        double dx, dy;
    } cases[] = {
        {"-5,5", "0", 0, "", {Block0, Block1, Block2, Block3, Combination, Stake, Continuation, Header, RowNumber}, 0, -5.5},
        {"0", "-53", 0, "", {Block0, Block1, Block2, Block3, Combination, Stake, Continuation, Header, RowNumber}, -53, 0},
        {"-5,5", "-53", 0, "", {Block0, Block1, Block2, Block3, Combination, Stake, Continuation, Header, RowNumber}, -53, -5.5},
        {"0", "0", 6, "1.5", {Block1}, 0, 1.5},
        {"0", "0", 7, "-1", {Block2}, 0, -1},
        {"0", "0", 8, "2", {Block3}, 0, 2},
        {"0", "0", 9, "-2", {Combination}, 0, -2},
        {"0", "0", 10, "2", {Continuation}, 0, 2},
        {"0", "0", 11, "0,75", {Stake}, 0, 0.75},
        {"0", "0", 12, "1,5", {Combination}, 1.5, 0},
        {"0", "0", 13, "-1", {Continuation}, -1, 0},
        {"0", "0", 14, "3", {Stake}, 3, 0},
    };
    for (const Case& c : cases) {
        std::map<int, QString> fine;
        if (c.field) fine[c.field] = QString::fromUtf8(c.value);
        const auto moved = groups(Settings(QString::fromUtf8(c.text1), QString::fromUtf8(c.text2), fine));
        for (int g = 0; g < kGroups; ++g) {
            const bool moves = std::find(c.moved.begin(), c.moved.end(), Group(g)) != c.moved.end();
            std::vector<Expected> expected;
            for (const Position& p : base[size_t(g)])
                expected.push_back({p.x + (moves ? c.dx : 0), p.y + (moves ? c.dy : 0)});
            EXPECT_TRUE(AllAt(moved[size_t(g)], expected))
                << names[g] << " with Text1 " << c.text1 << ", Text2 " << c.text2 << ", Text" << c.field << " " << c.value;
        }
    }
}

// --- Coupons of a row ----------------------------------------------------------------------

TEST(CouponRows, RowsShareOutOverOneOrTwoCoupons) {
    const CouponSettings s = Settings();
    std::vector<bool> combination(20, false);
    combination[0] = true;
    StakeBoxes stake{};
    stake[0][0] = true;
    const std::vector<Position> boxes = BoxMarks(s, 20, combination, stake);
    ASSERT_EQ(boxes.size(), 2u);

    struct Case {
        int picks;
        size_t firstPicks, secondPicks;  // picks on each coupon (0: no second coupon)
    } cases[] = {{1, 1, 0}, {10, 10, 0}, {11, 10, 1}, {15, 10, 5}, {20, 10, 10}};
    for (const Case& c : cases) {
        QString row;
        for (int i = 0; i < c.picks; ++i)
            row += Pick(QStringLiteral("%1").arg(i * 1111 % 100000, 5, 10, QLatin1Char('0')), QStringLiteral("D"));
        const std::vector<Coupon> coupons = RowCoupons(s, row, 7, combination, stake);
        ASSERT_EQ(coupons.size(), c.secondPicks ? 2u : 1u) << c.picks;

        // The first coupon: picks 1 to 10, the boxes, then the continuation
        // mark when a second coupon follows.
        std::vector<Position> first = Marks(s, row, 1, int(c.firstPicks));
        first.insert(first.end(), boxes.begin(), boxes.end());
        if (c.secondPicks) first.push_back(ContinuationMark(s));
        EXPECT_EQ(coupons[0].marks, first) << c.picks;
        EXPECT_EQ(coupons[0].rowNumber, QStringLiteral("7"));
        if (!c.secondPicks) continue;

        // The second: the rest in slots 1 onwards, the same boxes, no
        // continuation mark.
        const std::vector<Position> rest = Marks(s, row, 11, c.picks);
        ASSERT_EQ(coupons[1].marks.size(), rest.size() + boxes.size()) << c.picks;
        EXPECT_EQ(std::vector<Position>(coupons[1].marks.begin(), coupons[1].marks.begin() + long(rest.size())), rest);
        EXPECT_EQ(std::vector<Position>(coupons[1].marks.end() - long(boxes.size()), coupons[1].marks.end()), boxes);
        EXPECT_EQ(coupons[1].rowNumber, QStringLiteral("7"));
        // Pick 11 starts in slot 1: its first id mark at the first pick's place.
        EXPECT_TRUE(At(coupons[1].marks[0], {52.75, 19.5 + (10 * 1111 % 100000) / 10000 * 4.22})) << c.picks;
        if (c.picks == 20) {
            // Pick 20 in slot 12: its outcome (D) in the tenth block.
            EXPECT_TRUE(At(coupons[1].marks[rest.size() - 1], {117.95, 203.0}));
        }
    }
}

TEST(CouponRows, ElevenPicksEndTheFirstCouponWithTheContinuationMark) {
    std::vector<bool> combination(20, false);
    combination[10] = true;
    StakeBoxes stake{};
    stake[0][1] = true;
    const std::vector<Coupon> coupons = RowCoupons(Settings(), ZeroRow(11), 1, combination, stake);
    ASSERT_EQ(coupons.size(), 2u);
    // 60 event marks, the combination box 10, the stake box 20, the continuation.
    ASSERT_EQ(coupons[0].marks.size(), 63u);
    EXPECT_TRUE(At(coupons[0].marks[60], {82.75, 173.44}));
    EXPECT_TRUE(At(coupons[0].marks[61], {90.97, 190.25}));
    EXPECT_TRUE(At(coupons[0].marks[62], {99.75, 182.05}));
    EXPECT_TRUE(AllAt(coupons[1].marks, {{52.75, 19.5},
                                         {56.97, 19.5},
                                         {61.19, 19.5},
                                         {65.41, 19.5},
                                         {69.63, 19.5},
                                         {52.75, 61.7},
                                         {82.75, 173.44},
                                         {90.97, 190.25}}));
}

TEST(CouponRows, ShortRowsAndRowNumbers) {
    std::vector<bool> combination(20, true);
    StakeBoxes stake{};
    stake[2][0] = true;
    // Fewer than seven characters: no pick, so only the stake marks (no
    // combination box lies below a pick count of 0).
    for (const char* row : {"", "12345", "12345 "}) {
        const std::vector<Coupon> coupons = RowCoupons(Settings(), QString::fromUtf8(row), 1, combination, stake);
        ASSERT_EQ(coupons.size(), 1u) << row;
        EXPECT_TRUE(AllAt(coupons[0].marks, {{86.75, 198.69}})) << row;
    }
    // Seven characters are a pick (its "*" may be missing).
    EXPECT_EQ(RowCoupons(Settings(), u"12345 H", 1, {}, StakeBoxes{}).front().marks.size(), 6u);

    for (const auto& [number, text] : {std::pair{1, "1"}, std::pair{3, "3"}, std::pair{1234, "1234"}, std::pair{99999, "99999"}})
        EXPECT_EQ(RowCoupons(Settings(), ZeroRow(1), number, {}, StakeBoxes{}).front().rowNumber, QString::fromUtf8(text));
}

}  // namespace
