/*
 * Computes the values of both panels from the arguments alone. StakeTotal and BoxesForStake share
 * BoxValue, so summing the boxes and splitting an amount use the same grid.
 */
#include "print/panels.h"

#include <algorithm>
#include <cmath>

#include "common/numfmt.h"

namespace varprinto {

double Binomial(int n, int k) {
    double p = 1;
    // C(5, 2) is 3 * 4 * 5 = 60 over 3! = 6, which gives 10.
    for (int j = k + 1; j <= n; ++j) p *= j;
    double f = 1;
    for (int m = 1; m <= n - k; ++m) f *= m;
    return p / f;
}

QStringList CombinationCaptions(int n) {
    QStringList captions;
    if (n < 1) return captions;
    captions << QStringLiteral("Egyes kötés ") + SignText(double(n));
    for (int i = 1; i < std::min(n, kMaxCombinationBoxes); ++i)
        captions << SignText(double(n)) + QLatin1Char('/') + Digits(i + 1) + QLatin1Char(' ') +
                        SignText(Binomial(n, i + 1));
    return captions;
}

double StakeTotal(const StakeBoxes& boxes) {
    double total = 0;
    for (int c = 0; c < kStakeColumns; ++c)
        for (int r = 0; r < kStakeRows; ++r)
            if (boxes[size_t(r)][size_t(c)]) total += BoxValue(r, c);
    return total;
}

QString StakeTotalText(double total) { return QLatin1Char(' ') + Digits((long long)std::llround(total)); }

StakeBoxes BoxesForStake(double amount) {
    StakeBoxes boxes{};
    double left = amount;
    // Each box is used at most once: 400 ticks 300 and 100. A remainder below 10, or whatever
    // exceeds the full grid, is dropped.
    for (int r = kStakeRows - 1; r >= 0; --r)
        for (int c = kStakeColumns - 1; c >= 0; --c) {
            const int value = BoxValue(r, c);
            boxes[size_t(r)][size_t(c)] = left >= value;
            if (left >= value) left -= value;
        }
    return boxes;
}

}  // namespace varprinto
