/*
 * Maps picks to cell numbers, by event and outcome, to mark which cells a key contains and to
 * filter rows by how many selected tips they hold. PresentCells and SelectedTips both go through
 * PickTipCell, and the two row filters compare the count from SelectedTips. The event index and
 * event count must come from the same numbering.
 */
#include "filter/tips.h"

#include "common/keyfile.h"

namespace zuzeze {

// Any letter but D and V gives 1, not just H.
int OutcomeNumber(QChar letter) {
    if (letter == u'D') return 2;
    if (letter == u'V') return 3;
    return 1;
}

// Here k counts from 1; 0 means the pick has no cell, so callers skip it.
int PickTipCell(QStringView row, int k, const std::vector<int>& eventIndex, int eventCount) {
    const QStringView pick = keyfile::PickAt(row, k);
    if (pick.size() < 7) return 0;
    const int id = keyfile::EventIdOf(pick);
    if (id < 0 || size_t(id) >= eventIndex.size()) return 0;
    const int e = eventIndex[size_t(id)];
    if (e < 1 || e > eventCount) return 0;
    return TipCell(e, OutcomeNumber(pick[6]));
}

std::vector<char> PresentCells(const QStringList& rows, const std::vector<int>& eventIndex, int eventCount) {
    // Entry 0 stays unused: two events give 7 entries, with cells 1 to 6.
    std::vector<char> present(size_t(3 * std::max(0, eventCount) + 1), 0);
    for (const QString& row : rows) {
        const int n = keyfile::PickCount(row);
        for (int k = 1; k <= n; ++k)
            if (const int c = PickTipCell(row, k, eventIndex, eventCount)) present[size_t(c)] = 1;
    }
    return present;
}

int SelectedTips(QStringView row, const std::vector<char>& tip, const std::vector<int>& eventIndex, int eventCount) {
    int count = 0;
    const int n = keyfile::PickCount(row);
    for (int k = 1; k <= n; ++k) {
        const int c = PickTipCell(row, k, eventIndex, eventCount);
        // Cells beyond the end of tip count as not selected.
        if (c > 0 && size_t(c) < tip.size() && tip[size_t(c)]) ++count;
    }
    return count;
}

QStringList RowsWithTipsWithin(const QStringList& rows, const std::vector<char>& tip,
                               const std::vector<int>& eventIndex, int eventCount, double lower, double upper) {
    QStringList kept;
    for (const QString& row : rows) {
        const int m = SelectedTips(row, tip, eventIndex, eventCount);
        // Both bounds are inclusive; lower above upper keeps nothing.
        if (lower <= m && m <= upper) kept.append(row);
    }
    return kept;
}

// A fractional n, such as 2.5, equals no count, so every row is kept.
QStringList RowsWithTipsOtherThan(const QStringList& rows, const std::vector<char>& tip,
                                  const std::vector<int>& eventIndex, int eventCount, double n) {
    QStringList kept;
    for (const QString& row : rows)
        if (double(SelectedTips(row, tip, eventIndex, eventCount)) != n) kept.append(row);
    return kept;
}

}  // namespace zuzeze
