// Reading copied offer rows into the offer list: the splitting of the pasted
// text into lines, the single-outcome layout, the two three-outcome layouts
// (blocks of nine or seven lines per event) and the numbering of the ban
// groups. Plain functions over plain data: the main window asks the user,
// resets its tables, calls Import and applies the result to its controls.
//
// An offer row is the copied text, "*" and the two-digit ban group:
//   characters 1-5            event id
//   characters 6-8            outcome code, padded with blanks
//   9 to length-8             further text (team name, "Döntetlen", ...)
//   length-7 to length-3      odds, five characters, decimal comma or point
//   length-2                  "*"
//   length-1 to length        ban group
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace offer {

// --- Messages of the import ------------------------------------------------
// All carry the maker title. A quoted line follows its text after a single CR.

// Information, OK: the confirmation box is not ticked.
inline QString ConfirmationMissingMessage() {
    return QStringLiteral("Betöltés esetén kérem jelölje be a *Vágólap megerősítése!* elemet!");
}
// Question, OK and Cancel: a load would replace a non-empty offer list.
inline QString ReplaceOfferQuestion() {
    return QStringLiteral("Biztos, hogy törölni akarja az eddigi bevitelt?");
}
// Critical, OK: the clipboard cannot be read.
inline QString ClipboardErrorMessage() { return QStringLiteral("Hiba a *Vágólap* megnyitásakor"); }
// Critical, OK: an event id of more than five digits, or in the three-outcome
// layout an id line whose number is negative or not whole; `line` is the line
// quoted.
QString LongIdMessage(const QString& line);
// Critical, OK: three-outcome rows read in the single-outcome layout.
QString ThreeOutcomeRowsMessage(bool append);
// Critical, OK: the pasted lines hold no H, D and V lines (three-outcome layout).
QString NotThreeOutcomeMessage(const QString& firstLine);
// Critical, OK: a ninth block line that does not begin with "+".
QString NoMoreBetsLineMessage(const QString& firstLine);
// Critical, OK: a seventh block line that does not begin with "V".
QString BadClosingLineMessage(bool append, const QString& firstLine);

// --- Offer rows -------------------------------------------------------------

// Removes the blanks (code 32 only) at both ends.
QString TrimBlanks(QStringView text);

// The identity of an offer row: its first eight characters without the
// blanks at both ends; for a well-formed row the event id, a blank and the
// outcome code.
QString RowKey(QStringView row);

// The ban-group field of an offer row: two digits. Groups past 99 keep their
// last two digits, so the field never grows into the odds.
QString GroupText(int group);

// The pasted text as lines: a tab counts as a blank, a CR ends a line, an LF
// is dropped; each line loses the blanks at both ends, and lines that are
// then empty or exactly "B" are left out. A last line without a CR counts.
QStringList SplitPastedLines(QStringView text);

// True when, from the second row on, at least one row begins with "H", one
// with "D" and one with "V" (the first row is not looked at).
bool HasThreeOutcomeRows(const QStringList& rows);

// --- The import -------------------------------------------------------------

enum class ImportMode { Load, Append };
enum class Layout { SingleOutcome, NineLine, SevenLine };

struct ImportRequest {
    QString text;        // the clipboard text (CR LF line ends)
    QStringList offer;   // the offer list after the reset: empty for a load
    ImportMode mode = ImportMode::Load;
    Layout layout = Layout::SingleOutcome;
    int startGroup = 1;  // the group of the first new row
    bool autoGroup = true;  // select the next import's group when done
};

struct ImportResult {
    // The offer list afterwards. A failed append gives back the rows it had
    // before.
    QStringList offer;
    // With a message: what the offer list holds while the message shows. The
    // import lists each row as it reads it, so these are the rows an append
    // had before and every new row read until the import stopped. The list
    // takes `offer` only once the message is answered.
    std::optional<QStringList> offerAtMessage;
    // The scratch list afterwards, when the import used it.
    std::optional<QStringList> scratch;
    // A critical message to show (with the maker title), or empty.
    QString message;
    // The import ended well: the row count is shown and Convert and the
    // editor are enabled.
    bool completed = false;
    // The group option to select afterwards (its caption). Any value outside
    // 1 to 20 leaves the selection as it is: there is no such option.
    int selectGroup = 0;
    // The three-outcome layout is to be ticked for the next try.
    bool tickThreeOutcome = false;
};

ImportResult Import(const ImportRequest& request);

}  // namespace offer
