// The odds interval statistics: how many odds products of the key fall into
// each interval of a chosen width.
#pragma once

#include <QString>
#include <QStringList>

namespace keys {

inline constexpr int kOpenInterval = 1000;  // the last interval has no upper bound

// The lines of the statistics of these odds texts for the interval width:
// one line per interval that holds a value (three blanks, the lower bound,
// " - ", then the upper bound and three blanks, or fifteen blanks for the
// open interval, then the count; numbers as sign-position texts), an empty line and the
// total (two blanks and its sign-position text). A width of 0 gives no line.
// Values whose interval index is negative are counted nowhere.
QStringList StatisticsLines(const QStringList& oddsTexts, double width);

}  // namespace keys
