/*
 * Checks the numbers behind two printed panels: the captions counting the combinations of a row,
 * and the grid of stake boxes. Combination counts are compared with a Pascal's triangle built here
 * by addition alone, independent of the tested function. The grid is tested in both directions,
 * from ticked boxes to a total and from an amount back to boxes, first on chosen cases and then
 * over every pattern of ticks.
 */
#include "print/panels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace varprinto;

namespace {

// C(n, k) by Pascal's triangle, in whole numbers.
std::vector<std::vector<uint64_t>> PascalTriangle(int rows) {
    std::vector<std::vector<uint64_t>> c(size_t(rows) + 1);
    for (int n = 0; n <= rows; ++n) {
        // Filling with 1 settles both ends of the row, so the loop below adds only the inner
        // entries from the row before: row 4 becomes 1 4 6 4 1. Rows 0 and 1 have no inner
        // entries.
        c[size_t(n)].assign(size_t(n) + 1, 1);
        for (int k = 1; k < n; ++k) c[size_t(n)][size_t(k)] = c[size_t(n - 1)][size_t(k - 1)] + c[size_t(n - 1)][size_t(k)];
    }
    return c;
}

// --- Combination panel ------------------------------------------------------------

TEST(PrintPanels, BinomialIsExactUpToTwenty) {
    // Equality without tolerance is fair here: a double holds whole numbers of this size exactly.
    const auto c = PascalTriangle(20);
    for (int n = 0; n <= 20; ++n)
        for (int k = 0; k <= n; ++k) EXPECT_EQ(Binomial(n, k), double(c[size_t(n)][size_t(k)])) << n << " " << k;
    EXPECT_EQ(Binomial(20, 10), 184756.0);
}

// The first caption has its own wording and no leading blank; the later ones give row length,
// combination size and count. Zero and negative lengths give an empty list.
TEST(PrintPanels, CaptionsOfSmallRows) {
    struct Case {
        int n;
        QStringList captions;
    } cases[] = {
        {1, {"Egyes kötés  1"}},
        {2, {"Egyes kötés  2", " 2/2  1"}},
        {5, {"Egyes kötés  5", " 5/2  10", " 5/3  10", " 5/4  5", " 5/5  1"}},
        {0, {}},
        {-3, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CombinationCaptions(c.n), c.captions) << c.n;
}

// Every row length: one box a combination size, at most twenty, each caption
// with the exact number of combinations.
TEST(PrintPanels, CaptionsNameEveryCombinationSizeExactly) {
    // The largest count needed, C(40, 20) = 137846528820, does not fit in 32 bits.
    const auto c = PascalTriangle(40);
    for (int n = 1; n <= 40; ++n) {
        const QStringList captions = CombinationCaptions(n);
        ASSERT_EQ(captions.size(), std::min(n, kMaxCombinationBoxes)) << n;
        EXPECT_EQ(captions[0], QStringLiteral("Egyes kötés  %1").arg(n));
        // Caption i stands for combinations of i + 1, hence the shifted index into the triangle.
        for (int i = 1; i < captions.size(); ++i)
            EXPECT_EQ(captions[i], QStringLiteral(" %1/%2  %3").arg(n).arg(i + 1).arg(c[size_t(n)][size_t(i + 1)]))
                << n << " " << i;
    }
    const QStringList twenty = CombinationCaptions(20);
    EXPECT_EQ(twenty[9], QStringLiteral(" 20/10  184756"));
    EXPECT_EQ(twenty[19], QStringLiteral(" 20/20  1"));
    EXPECT_EQ(CombinationCaptions(25).size(), 20);
}

// --- Stake grid -------------------------------------------------------------------

StakeBoxes Ticked(std::initializer_list<std::pair<int, int>> boxes) {
    StakeBoxes b{};
    for (const auto& [row, column] : boxes) b[size_t(row)][size_t(column)] = true;
    return b;
}

// Bits run row by row from the lowest: with four columns, bit 5 is row 1, column 1.
StakeBoxes FromBits(unsigned bits) {
    StakeBoxes b{};
    for (int r = 0; r < kStakeRows; ++r)
        for (int c = 0; c < kStakeColumns; ++c) b[size_t(r)][size_t(c)] = (bits >> (r * kStakeColumns + c)) & 1u;
    return b;
}

// The first row is worth 10, 20, 30 and 50, and each further row ten times the one above. All
// boxes together make 110 * 1111 = 122210.
TEST(PrintPanels, StakeTotalOfTheTickedBoxes) {
    struct Case {
        StakeBoxes boxes;
        const char* text;
    } cases[] = {
        {Ticked({}), " 0"},
        {Ticked({{0, 0}}), " 10"},
        {Ticked({{3, 3}}), " 50000"},
        {Ticked({{0, 1}, {0, 2}}), " 50"},
        {Ticked({{0, 3}}), " 50"},
        {Ticked({{1, 0}, {2, 1}, {3, 2}}), " 32100"},
        {FromBits(0xFFFF), " 122210"},
    };
    for (const Case& c : cases) EXPECT_EQ(StakeTotalText(StakeTotal(c.boxes)), QLatin1String(c.text));
    EXPECT_EQ(BoxValue(0, 0), 10);
    EXPECT_EQ(BoxValue(2, 2), 3000);
    EXPECT_EQ(BoxValue(3, 3), 50000);
}

// Each box can be taken once, so an amount above 122210 ticks the whole grid and the remainder is
// dropped.
TEST(PrintPanels, BoxesForAStakeTakeTheLargestFirst) {
    struct Case {
        double amount;
        StakeBoxes boxes;
    } cases[] = {
        {0, Ticked({})},
        {10, Ticked({{0, 0}})},
        {60, Ticked({{0, 3}, {0, 0}})},
        {120, Ticked({{1, 0}, {0, 1}})},
        {520, Ticked({{1, 3}, {0, 1}})},
        {50000, Ticked({{3, 3}})},
        {110, Ticked({{1, 0}, {0, 0}})},  // one box of 100 before 50, 30, 20 and 10
        {15, Ticked({{0, 0}})},           // the 5 left is not taken
        {9, Ticked({})},
        {-10, Ticked({})},
        {122210, FromBits(0xFFFF)},
        {1000000, FromBits(0xFFFF)},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxesForStake(c.amount), c.boxes) << c.amount;
}

// Every total the grid can show gives back boxes of that total.
TEST(PrintPanels, EveryTotalOfTheGridComesBackFromItsBoxes) {
    for (unsigned bits = 0; bits < (1u << (kStakeRows * kStakeColumns)); ++bits) {
        const double total = StakeTotal(FromBits(bits));
        // Totals are compared, not boxes, because different ticks can share a total: 20 + 30 comes
        // back as the single box of 50.
        ASSERT_EQ(StakeTotal(BoxesForStake(total)), total) << total;
    }
}

}  // namespace
