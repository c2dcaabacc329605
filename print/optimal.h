// The optimal list: the lines of an outside file "opti.txt" of the program
// folder that belong to the rows of the loaded key, each with a running
// number.
#pragma once

#include <QString>
#include <QStringList>

namespace varprinto {

inline QString OptimalListFileName() { return QStringLiteral("opti.txt"); }

// Matches the items against the key rows in order: the part of an item after
// its first 21 characters, trimmed, must be the beginning of the current key
// row (trimmed, letter case counting). A matching item is listed as its
// running number, two blanks and the item, and the next key row becomes
// current; an item that does not match is passed over for good. Matching
// ends when every key row has its line.
QStringList OptimalList(const QStringList& items, const QStringList& keyRows);

}  // namespace varprinto
