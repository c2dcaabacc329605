// Tips of the filtering program: an event of the loaded key together with
// one outcome. Each has a tip cell number: (event number - 1) * 3 + the
// outcome number (1 "H", 2 "D", 3 "V"). Plain functions over the rows and
// the event numbering.
#pragma once

#include <QChar>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace zuzeze {

// The outcome number of an outcome letter: 2 for "D", 3 for "V", 1 for "H"
// and any other character.
int OutcomeNumber(QChar letter);
inline int TipCell(int eventNumber, int outcomeNumber) { return (eventNumber - 1) * 3 + outcomeNumber; }

// The tip cell of pick k of a row, or 0 when the pick's id is not five
// digits or names no numbered event.
int PickTipCell(QStringView row, int k, const std::vector<int>& eventIndex, int eventCount);

// Which tip cells (1 to 3 * eventCount) the rows name at least once.
std::vector<char> PresentCells(const QStringList& rows, const std::vector<int>& eventIndex, int eventCount);

// The picks of a row whose tip cell is selected.
int SelectedTips(QStringView row, const std::vector<char>& tip, const std::vector<int>& eventIndex, int eventCount);

// The rows whose number of selected tips lies from lower to upper; the rows
// whose number differs from n.
QStringList RowsWithTipsWithin(const QStringList& rows, const std::vector<char>& tip,
                               const std::vector<int>& eventIndex, int eventCount, double lower, double upper);
QStringList RowsWithTipsOtherThan(const QStringList& rows, const std::vector<char>& tip,
                                  const std::vector<int>& eventIndex, int eventCount, double n);

}  // namespace zuzeze
