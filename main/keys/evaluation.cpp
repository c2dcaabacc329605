/*
 * Finds the winning rows of a key by comparing text. ResultPick gives each result the same seven
 * characters that Evaluate cuts from a row's picks, so both must keep one layout.
 * SecondResultInGroup is a separate check for groups marked twice.
 */
#include "main/keys/evaluation.h"

#include <cmath>
#include <map>

#include "common/keyfile.h"
#include "common/leadnum.h"

namespace keys {

QString ResultPick(QStringView eventId, QStringView outcome) {
    // The pick without its "*".
    QString pick = keyfile::MakePick(eventId, outcome);
    pick.chop(1);
    return pick.leftJustified(kResultPickLength, u' ', true);
}

QString GroupTwiceMessage(const QString& resultPick, const QString& groupText) {
    return resultPick + QLatin1Char(' ') + groupText + QStringLiteral(" azonosítójú csoportból, több eredmény kijelölve !");
}

std::optional<size_t> SecondResultInGroup(std::span<const ResultRow> rows) {
    std::map<double, int> marksInGroup;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Comparing numbers puts "3" and "03" in one group.
        const double group = std::nearbyint(Val(rows[i].groupText));
        if (++marksInGroup[group] > 1) return i;
    }
    return std::nullopt;
}

Evaluation Evaluate(const QStringList& keyRows, const QStringList& oddsTexts, const QSet<QString>& results) {
    Evaluation out;
    QString pick;
    for (qsizetype r = 0; r < keyRows.size(); ++r) {
        const QString& row = keyRows.at(r);
        const int picks = keyfile::PickCount(row);
        // Without this start value a row with no picks would skip the loop and win.
        bool wins = picks >= 1;
        for (int m = 1; wins && m <= picks; ++m) {
            pick = QStringView(row).mid(qsizetype(m - 1) * keyfile::kPickLength, kResultPickLength).toString();
            wins = results.contains(pick);
        }
        if (!wins) continue;
        out.rows.append(row);
        out.odds.append(r < oddsTexts.size() ? oddsTexts.at(r) : QString());
    }
    // The sum is rounded to single precision after each addition; rounding once at the end could
    // give another total.
    for (const QString& odds : out.odds) out.sum = float(double(out.sum) + Val(odds.trimmed()));
    return out;
}

}  // namespace keys
