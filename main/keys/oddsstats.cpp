/*
 * Divides each odds value by the width to find its interval, counts per interval, then writes the
 * intervals that hold values in ascending order and the total of the counts.
 */
#include "main/keys/oddsstats.h"

#include <array>
#include <cmath>

#include "common/leadnum.h"
#include "common/numfmt.h"

namespace keys {

QStringList StatisticsLines(const QStringList& oddsTexts, double width) {
    QStringList lines;
    if (width == 0 || !std::isfinite(width)) return lines;
    std::array<qint16, kOpenInterval + 1> counts{};
    for (const QString& text : oddsTexts) {
        const double b = std::floor(Val(text) / width);
        if (!(b >= 0)) continue;  // a negative value, or a negative width
        // With a width of 0.5, the value 1.75 gives 3 and is counted between 1.5 and 2. The limit
        // is tested on the double, so a huge quotient never reaches the integer conversion.
        const size_t k = b > kOpenInterval - 1 ? size_t(kOpenInterval) : size_t(b);
        // A full counter stays at 32767 instead of wrapping to a negative count.
        if (counts[k] < 32767) ++counts[k];
    }
    float total = 0;
    const QString three(3, u' ');
    for (int k = 0; k <= kOpenInterval; ++k) {
        if (counts[size_t(k)] == 0) continue;
        total += counts[size_t(k)];
        // The open interval has fifteen blanks in place of its upper bound.
        const QString upper = k < kOpenInterval ? SignText((k + 1) * width) + three : QString(15, u' ');
        lines << three + SignText(k * width) + QStringLiteral(" - ") + upper + SignText(double(counts[size_t(k)]));
    }
    lines << QString();
    lines << QStringLiteral("  ") + SignText(total);
    return lines;
}

}  // namespace keys
