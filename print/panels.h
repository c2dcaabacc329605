// The combination panel and the stake grid of the printing window as plain
// values: captions, the stake total and the boxes that make up a stake.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace varprinto {

// --- Combination panel -----------------------------------------------------

// The panel offers combination sizes 1 to 20: a coupon holds rows of at most
// twenty picks.
inline constexpr int kMaxCombinationBoxes = 20;

// C(n, k) for 0 <= k <= n: the product (k+1) ... n over (n-k)!, in double
// precision; exact for every n up to 20.
double Binomial(int n, int k);

// The captions of the panel's boxes for rows of n picks (n >= 1): box 0
// "Egyes kötés" and n with a leading blank, box i (1 to n-1) n with a leading
// blank, "/", i+1, a blank and C(n, i+1) with a leading blank. At most
// kMaxCombinationBoxes captions.
QStringList CombinationCaptions(int n);

// --- Stake grid ----------------------------------------------------------------

// The rows "10", "100", "1 000", "10 000" and the columns 1x, 2x, 3x, 5x.
inline constexpr int kStakeRows = 4, kStakeColumns = 4;
inline constexpr std::array<int, kStakeRows> kStakeRowValues = {10, 100, 1000, 10000};
inline constexpr std::array<int, kStakeColumns> kStakeMultipliers = {1, 2, 3, 5};
using StakeBoxes = std::array<std::array<bool, kStakeColumns>, kStakeRows>;  // [row][column]

inline int BoxValue(int row, int column) { return kStakeRowValues[size_t(row)] * kStakeMultipliers[size_t(column)]; }

// The sum of the values of the ticked boxes: 0 to 122 210.
double StakeTotal(const StakeBoxes& boxes);

// The total as the window shows it: one leading blank, then the digits.
QString StakeTotalText(double total);

// The boxes that make up an amount, taken greedily from the largest value
// (50 000, 30 000, ... 10): a box is ticked when the amount left is at least
// its value, which is then taken from it.
StakeBoxes BoxesForStake(double amount);

}  // namespace varprinto
