// The results file "eredmeny.txt" of the program folder: the offer-table
// rows that carry a result mark, one row number a line, each between two
// blanks (" 2 "), lines ended by CR LF, in ascending order.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

#include "common/textfile.h"

namespace keys {

inline QString ResultsFileName() { return QStringLiteral("eredmeny.txt"); }

// Critical, OK, maker title: the results file could not be written.
inline QString ResultsSaveFailedMessage(const QString& path) {
    return QStringLiteral("Az eredmények mentése nem sikerült!") + QChar(13) + path;
}

// The lines of the file for these row numbers (ascending).
QStringList ResultsFileLines(const std::vector<int>& rows);

// The rows a results file names: each item of the file (items end at a
// comma or a line end) read as a leading number and taken as a whole
// number. Only rows of the current offer table count (1 to
// offerRowCount - 1), each once; the result is ascending.
std::vector<int> ResultRows(ItemReader items, int offerRowCount);

}  // namespace keys
