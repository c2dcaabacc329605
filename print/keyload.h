// Reading a key file into the printing program's key list: every line
// brought into the pick layout, every row of one pick count.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "common/textfile.h"

namespace varprinto {

struct KeyRead {
    enum class Stop {
        None,        // every line read
        BadFormat,   // the first row is no whole row of picks: nothing loaded
        PickCount,   // a row of another pick count: the rows before it load
        BadRow,      // a later line is no whole row of picks: the rows before it load
    };
    QStringList rows;     // the normalised rows, in file order
    int eventsPerRow = 0; // the pick count of every row
    Stop stop = Stop::None;
    int line = 0;         // the file line (from 1) where reading stopped; 0 when
                          // it did not stop or the file has only blank lines
    // The message for the stop (empty for None).
    QString message;
};

// Reads the lines of a key file's text (a line ends at CR LF, a lone CR or
// a lone LF; see ItemReader::fromBytes for how a file's bytes are kept):
// - leading lines of blanks only (spaces; a tab is no blank) are skipped;
//   the first other line, trimmed, is the first row; it must normalise to at
//   least one whole pick, else keyfile::BadFormatMessage();
// - a later line without kept characters (digits, "H", "D", "V") is skipped;
//   any other must normalise to whole picks (else a message naming the line)
//   and have the first row's pick count (else the pick-count message);
//   reading stops at the first such line and the rows before it are kept.
//
// The rows share a few large blocks of memory (see TextBlockWriter).
// `beforeRows`, when given, is called once the first row has passed, right
// before the rows are made: the window lets go of the key they replace
// there, so that the new rows take the memory the old ones leave.
KeyRead ReadKey(const ItemReader& text, const std::function<void()>& beforeRows = {});

QString PickCountMessage();
QString BadRowMessage(int line);

}  // namespace varprinto
