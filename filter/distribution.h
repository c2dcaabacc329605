// The distribution table of the filtering program: for every event of the
// key, how many picks name it and how they split between "H", "D" and "V".
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zuzeze {

inline QString DistributionHeader() { return QStringLiteral(" Azon.    db     H      D      V"); }

// The lines of the table for the rows of a key: the header, an empty line,
// then one line per event number 1 to eventCount that the rows name, in
// event-number order: the id "00000", the count "00", the H, D and V counts
// "000" ("___" for none), each field followed by three blanks. A pick whose
// id is not five digits, or names no numbered event, counts for no event.
QStringList DistributionLines(const QStringList& rows, const std::vector<int>& eventIndex, int eventCount);

}  // namespace zuzeze
