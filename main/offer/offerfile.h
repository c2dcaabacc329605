// Offer files and the offer editor's text: the offer list kept from one run
// to the next, and the offer list edited as one text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace offer {

// The fixed offer file of the program folder and the name the dialogs propose.
inline QString FixedOfferFileName() { return QStringLiteral("varmolaweb.txt"); }
inline QString ProposedOfferFileName() { return QStringLiteral("fogadas.txt"); }

// The rows an offer file keeps: every row but the empty text (a row of
// blanks is kept).
QStringList SavedRows(const QStringList& rows);

// The bytes of an offer file: each saved row, as it stands, followed by
// CR LF, in code page 1250 (as every text file is written: a list whose
// first row begins with the characters of a byte-order mark is written so
// that it reads back as it is).
QByteArray OfferFileBytes(const QStringList& rows);

// The rows of an offer file: every line, empty ones too.
QStringList OfferFileRows(QByteArrayView bytes);

// The ban-group option (from 0) to select after the offer list ends with
// this row: the leading number of its last two characters, rounded; nullopt
// when no option has that index (below 0, 20 or more).
std::optional<int> GroupOptionOfLastRow(QStringView row);

// The editor's text of an offer list: each row without the blanks at its
// ends, followed by CR LF; empty rows and rows that begin with "Ügyfél",
// "SORSZÁM" or "Minimális" are left out. Only blanks are trimmed: a no-break
// space or a tab at an end stays.
QString EditorText(const QStringList& rows);

// The offer rows of an editor text: a tab is a blank, an LF is ignored, a CR
// ends a line; each line without the blanks at its ends, empty ones left
// out; a last line without a line end is taken too. Every other character
// stays as it is.
QStringList EditorRows(QStringView text);

}  // namespace offer
