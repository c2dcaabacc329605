/*
 * Tallies the picks of a key's rows by event number and lays the totals out as fixed-width table
 * lines. One pass over the rows fills two tables indexed by event number, and a second pass turns
 * each number that was picked back into its event id and writes its line.
 */
#include "filter/distribution.h"

#include <array>

#include "common/keyfile.h"
#include "common/numfmt.h"
#include "filter/keyload.h"

namespace zuzeze {

namespace {
// Zero is recognised by its formatted text: "000" becomes "___", which is just as wide, so the
// columns stay in line.
QString OutcomeField(long long n) {
    const QString text = Format(double(n), u"000");
    return text == QLatin1String("000") ? QStringLiteral("___") : text;
}
}  // namespace

QStringList DistributionLines(const QStringList& rows, const std::vector<int>& eventIndex, int eventCount) {
    const size_t events = size_t(std::max(0, eventCount));
    std::vector<long long> picks(events + 1, 0);
    std::vector<std::array<long long, 3>> tips(events + 1, {0, 0, 0});
    for (const QString& row : rows) {
        const int n = keyfile::PickCount(row);
        for (int k = 1; k <= n; ++k) {
            const QStringView pick = keyfile::PickAt(row, k);
            const int id = keyfile::EventIdOf(pick);
            if (id < 0 || size_t(id) >= eventIndex.size()) continue;
            const int e = eventIndex[size_t(id)];
            if (e < 1 || size_t(e) > events) continue;
            ++picks[size_t(e)];
            // A pick shorter than seven characters is already counted in picks, so the three
            // outcome counts can add up to less than the total.
            const QChar outcome = pick.size() >= 7 ? pick[6] : QChar();
            if (outcome == u'H') ++tips[size_t(e)][0];
            else if (outcome == u'D') ++tips[size_t(e)][1];
            else if (outcome == u'V') ++tips[size_t(e)][2];
        }
    }
    const std::vector<int> idOf = EventIds(eventIndex, eventCount);

    QStringList lines = {DistributionHeader(), QString()};
    const QString gap = QStringLiteral("   ");
    for (size_t e = 1; e <= events; ++e) {
        if (picks[e] == 0) continue;
        lines << Format(idOf[e], u"00000") + gap + Format(double(picks[e]), u"00") + gap + OutcomeField(tips[e][0]) +
                     gap + OutcomeField(tips[e][1]) + gap + OutcomeField(tips[e][2]) + gap;
    }
    return lines;
}

}  // namespace zuzeze
