#include "filter/rowfilters.h"

#include <algorithm>
#include <cmath>

#include "common/keyfile.h"
#include "filter/keyload.h"

namespace zuzeze {

namespace {
// The outcome letter of pick k (from 0) of a row: its character 7. Every
// pick a row counts has at least seven characters.
QChar OutcomeAt(QStringView row, int k) { return row[qsizetype(k) * keyfile::kPickLength + 6]; }
}  // namespace

int FavouriteCount(QStringView row, const std::vector<bool>& favourite) {
    int n = 0;
    const int picks = keyfile::PickCount(row);
    for (int k = 0; k < picks; ++k) {
        // Every pick a row counts has at least its five id characters.
        const int id = PickEventId(row.sliced(qsizetype(k) * keyfile::kPickLength, keyfile::kEventIdLength));
        if (id >= 1 && size_t(id) < favourite.size() && favourite[size_t(id)]) ++n;
    }
    return n;
}

int OutcomeCount(QStringView row, QChar outcome) {
    int n = 0;
    const int picks = keyfile::PickCount(row);
    for (int k = 0; k < picks; ++k)
        if (OutcomeAt(row, k) == outcome) ++n;
    return n;
}

int LongestRun(QStringView row, QChar outcome) {
    // A pick of the letter lengthens the run, one of the two other letters
    // ends it, any other character leaves it as it stands.
    if (!keyfile::IsOutcomeLetter(outcome)) return 0;
    int current = 0, longest = 0;
    const int picks = keyfile::PickCount(row);
    for (int k = 0; k < picks; ++k) {
        const QChar c = OutcomeAt(row, k);
        if (c == outcome) {
            longest = std::max(longest, ++current);
        } else if (keyfile::IsOutcomeLetter(c)) {
            current = 0;
        }
    }
    return longest;
}

std::vector<bool> FavouriteTable(const std::vector<double>& ids) {
    std::vector<bool> table(100000, false);
    for (const double v : ids) {
        const double id = std::nearbyint(v);
        if (id >= 1 && id <= 99999) table[size_t(id)] = true;
    }
    return table;
}

QStringList FilterRows(const QStringList& rows, const std::function<int(QStringView)>& measure, double lower,
                       double upper) {
    QStringList kept;
    kept.reserve(rows.size());
    for (const QString& row : rows) {
        const int m = measure(row);
        if (lower <= m && m <= upper) kept.append(row);
    }
    return kept;
}

}  // namespace zuzeze
