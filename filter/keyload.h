// Reading a key file into the filtering program, and the numbering of the
// events of a loaded key. Plain functions; the window shows what they give.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

#include "common/keyfile.h"
#include "common/textfile.h"

namespace zuzeze {

// Messages (critical icon, OK button, maker title). A file that is no rows
// of whole picks gives keyfile::BadFormatMessage().
//
// A pick whose outcome is not "H", "D" or "V": names the item (counted from
// 1, after a blank) and shows it on the next line.
QString BadOutcomeMessage(int item, const QString& text);
inline QString NoKeyLoadedMessage() { return QStringLiteral("Nincs kulcs betöltve !"); }

// A key file read item by item (a comma ends an item as a line end does).
// Every item must be whole picks: five digits, a blank, "H", "D" or "V",
// and "*". Each item is a row with its picks in ascending order; the rows
// come in ascending order, as the loaded key holds them (text order with
// letter case aside). The first item at fault stops the reading: nothing of
// the file is taken then.
//
// The rows share a few large blocks of memory (see TextBlockWriter).
// `beforeRows`, when given, is called once every item has passed, right
// before the rows are made: the window lets go of the key they replace
// there, so that the new rows take the memory the old ones leave.
struct KeyRead {
    enum class Stop { None, BadFormat, BadOutcome };
    QStringList rows;
    Stop stop = Stop::None;
    int item = 0;      // the item at fault, counted from 1
    QString itemText;  // its text
    QString message;   // what to show
};
KeyRead ReadKey(ItemReader items, const std::function<void()>& beforeRows = {});

// The event id of a pick as the program reads it: the leading-number value
// of its first five characters, rounded; -1 when that is not 0 to 99999.
int PickEventIdByValue(QStringView pick);
inline int PickEventId(QStringView pick) {
    const int id = keyfile::EventIdOf(pick);
    return id >= 0 ? id : PickEventIdByValue(pick);
}

// The event numbering of a loaded key: each event id numbered in the order
// it first occurs (rows in list order, picks from left to right), from 1.
struct EventNumbering {
    std::vector<int> eventIndex = std::vector<int>(100000);  // by event id; 0: not in the key
    int eventCount = 0;           // events numbered
    int tipCellCount = 0;         // 3 * eventCount
    std::vector<int> boxIds;      // the 48 smallest ids from 1 up, ascending, for the check boxes
    int picksPerRow = 0;          // of the first row
};
inline constexpr int kEventBoxes = 48;
EventNumbering NumberEvents(const QStringList& rows);

// The event id of each event number 1 to eventCount (index 0 unused).
std::vector<int> EventIds(const std::vector<int>& eventIndex, int eventCount);

}  // namespace zuzeze
