// Convert: the offer list becomes the offer table. Plain functions over plain
// data: the main window passes its offer list and the system's decimal
// separator, and writes the result into its table and program-wide values.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace offer {

// The offer table holds at most this many rows below its header row.
inline constexpr int kTableRows = 1000;
// Event ids run from 0 to this.
inline constexpr int kMaxEventId = 99999;
// The shortest row that holds the fields Convert reads: the five characters
// of the event id, then the five odds characters, the "*" and the two group
// characters at the end (5 + 5 + 1 + 2). In a shorter row the odds would
// reach back into the event id. The outcome (characters 6-8) is taken as it
// stands, even where it runs into the odds of a short row.
inline constexpr int kMinTableRowLength = 13;

// Critical, OK, maker title: an event id of more than five digits; the
// offending row follows after a single CR.
QString ConvertLongIdMessage(const QString& row);
// Critical, OK, maker title: more rows than the table holds.
QString TableFullMessage();

// One row of the offer table.
struct TableRow {
    QString id;       // column "Azonos.": characters 1-5 as they stand
    QString outcome;  // column "Er.": characters 6-8 without blanks at the ends
    QString odds;     // column "Odds": the odds with a decimal point
    QString group;    // column "Cs.": the last two characters
    int eventId = 0;  // the numeric event id, 0 to kMaxEventId
    float value = 0;  // the odds as a number, 0 when they are no number
};

enum class ConvertStop { None, LongEventId, TableFull };

struct ConvertResult {
    QStringList offer;            // the cleaned offer list
    std::vector<TableRow> rows;   // table rows 1, 2, ... in order
    ConvertStop stop = ConvertStop::None;
    QString message;              // what to show when it stopped
};

// The offer list without blanks at the ends of its rows, and without the
// empty rows and the page's header and footer rows (those beginning with
// "SORSZÁM", "Ügyfél" or "Minimális").
QStringList CleanOfferList(const QStringList& rows);

// True when the first five characters of a row form an event id: digits,
// with blanks allowed before and after them.
bool IsEventIdField(QStringView field);

// The row with its decimal comma turned into a point: of the last ten
// characters, the rightmost comma.
QString WithDecimalPoint(const QString& row);

// A text read as a number in the system's format: an optional sign, digits
// and at most one decimal separator, blanks allowed at the ends. nullopt
// when the text is no number in that format.
std::optional<float> RegionalSingle(QStringView text, QStringView decimalSeparator);

// The caption of the ban-group option that follows a row's group text;
// 0 when the text is no number.
int GroupOptionAfter(QStringView groupText);

// Cleans the offer list and builds the rows of the offer table from it.
// Rows whose sixth character is "-", whose first five characters are no
// event id, or that are too short to hold the fields are left out of the
// table (they stay in the cleaned list). The building stops at an event id
// of more than five digits and at a row beyond the table's capacity; the
// rows built until then are kept.
ConvertResult ConvertOffer(const QStringList& offer, QStringView decimalSeparator);

// The offer table built anew from an offer list as it stands, after a row
// has become a fixed pick: rows whose sixth character is "-" and rows too
// short to hold the fields are left out; every other row is shown, also one
// whose first five characters are no event id (its event id counts as 0 and
// its odds value is 0 when its odds are no number). Nothing is cleaned and
// nothing stops the building; rows beyond the table's capacity are left out.
// The event ids of the rows name no ban groups here: the groups stay those
// of the last Convert.
std::vector<TableRow> RebuildTableRows(const QStringList& offer, QStringView decimalSeparator);

}  // namespace offer
