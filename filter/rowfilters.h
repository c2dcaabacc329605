// The row filters of the filtering program: each gives a row a whole-number
// measure, and a pass keeps the rows whose measure lies within the bounds.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace zuzeze {

// Picks of the row whose event id is a favourite (`favourite` by event id).
int FavouriteCount(QStringView row, const std::vector<bool>& favourite);
// Picks of the row with this outcome letter (character 7 of the pick).
int OutcomeCount(QStringView row, QChar outcome);
// The longest run of picks with this outcome letter, in the order the picks
// stand; a pick of another letter than "H", "D", "V" breaks no run.
int LongestRun(QStringView row, QChar outcome);

// The favourite table of the favourite ids (0 marks no id).
std::vector<bool> FavouriteTable(const std::vector<double>& ids);

// The rows whose measure m has lower <= m <= upper, in their order.
QStringList FilterRows(const QStringList& rows, const std::function<int(QStringView)>& measure, double lower,
                       double upper);

}  // namespace zuzeze
