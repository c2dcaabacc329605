/*
 * Writes row numbers as blank-enclosed lines and reads them back as a sorted list without
 * duplicates.
 */
#include "main/keys/resultsfile.h"

#include <algorithm>
#include <cmath>

#include "common/leadnum.h"

namespace keys {

QStringList ResultsFileLines(const std::vector<int>& rows) {
    QStringList lines;
    lines.reserve(qsizetype(rows.size()));
    for (const int r : rows) lines << QStringLiteral(" %1 ").arg(r);
    return lines;
}

std::vector<int> ResultRows(ItemReader items, int offerRowCount) {
    std::vector<int> rows;
    while (!items.atEnd()) {
        const double r = std::nearbyint(Val(items.next()));
        // The range is tested before the conversion, so a number too large for an int is dropped.
        if (r >= 1 && r < offerRowCount) rows.push_back(int(r));
    }
    std::sort(rows.begin(), rows.end());
    // unique removes only adjacent duplicates, hence the sort before it.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace keys
