// The key file: the one file all three programs share. The main program
// writes it, the filtering program reads, filters and writes it, the printing
// program reads it. Code page 1250, one key row per line, every line (the
// last too) ending in CR LF, no header and no trailer.
//
// A key row is its picks one after another. A pick is eight characters:
//
//   1-5  the event id, five digits with its leading zeros
//   6-7  the outcome code right-aligned: " H", " D", " V", or two digits
//   8    "*"
//
// The number of picks of a row is (length + 1) \ 8, so a row that lacks only
// its last "*" counts as many picks as the whole row.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace keyfile {

inline constexpr int kPickLength = 8;
inline constexpr int kEventIdLength = 5;
inline constexpr QChar kPickEnd = u'*';

// What the save dialogs of the programs propose.
inline QString DefaultFileName() { return QStringLiteral("vkulcs.txt"); }
inline QString FileFilter() { return QStringLiteral("Minden(*.*)|*.*|Text(*.txt)|*.txt"); }
inline QString DefaultExtension() { return QStringLiteral("txt"); }
// Critical, OK, maker title: a key file to load is no rows of whole picks.
inline QString BadFormatMessage() { return QStringLiteral("Hibás kulcsformátun !"); }
// Critical, OK, maker title: a key file could not be written.
inline QString SaveFailedMessage(const QString& path) {
    return QStringLiteral("A kulcs mentése nem sikerült!") + QChar(13) + path;
}

// A pick: the event id, the outcome code right-aligned in two characters (a
// longer code keeps its last two characters, an empty one gives two blanks)
// and "*". Eight characters for a five-character event id.
QString MakePick(QStringView eventId, QStringView outcome);

// A digit of a pick ("0" to "9") and an outcome letter ("H", "D" or "V",
// upper case only), among characters, code page 1250 bytes (a byte above
// 0x7F is neither) or UTF-16 units.
template <typename Char>
constexpr bool IsPickDigit(Char c) {
    return c >= Char('0') && c <= Char('9');
}
template <typename Char>
constexpr bool IsOutcomeLetter(Char c) {
    return c == Char('H') || c == Char('D') || c == Char('V');
}
constexpr bool IsPickDigit(QChar c) { return IsPickDigit(c.unicode()); }
constexpr bool IsOutcomeLetter(QChar c) { return IsOutcomeLetter(c.unicode()); }

// The number of picks of a row: (length + 1) \ 8.
inline int PickCount(QStringView row) { return int((row.size() + 1) / kPickLength); }

// Pick k of a row (k from 1): the eight characters from 8 * (k - 1), fewer
// where the row ends earlier; empty for a k outside the row.
QStringView PickAt(QStringView row, int k);

// The event id of the five characters at `c` (characters, code page bytes
// or UTF-16 units) when they are all digits, else -1. Made in place: a load
// reads one for every pick.
template <typename Char>
Q_ALWAYS_INLINE constexpr int EventIdAt(const Char* c) {
    const auto digit = [](Char x) { return unsigned(x) - unsigned('0'); };
    const unsigned d[kEventIdLength] = {digit(c[0]), digit(c[1]), digit(c[2]), digit(c[3]), digit(c[4])};
    if (d[0] > 9 || d[1] > 9 || d[2] > 9 || d[3] > 9 || d[4] > 9) return -1;
    return int(d[0] * 10000 + d[1] * 1000 + d[2] * 100 + d[3] * 10 + d[4]);
}
// The event id of a pick: its first five characters when they are digits,
// else -1.
inline int EventIdOf(QStringView pick) { return pick.size() < kEventIdLength ? -1 : EventIdAt(pick.utf16()); }

// --- Checking picks -----------------------------------------------------------

// The outcome codes a reader accepts.
enum class Outcomes {
    Letters,          // " H", " D", " V" (upper case only)
    LettersOrDigits,  // those, or two digits
};

enum class PickFault {
    None,
    NotEightCharacters,  // a pick cut short (the last may lack only its "*")
    BadEventId,          // characters 1-5 are not five digits
    BadOutcome,          // characters 6-7 are not an accepted outcome code
    MissingEnd,          // character 8 is not "*"
};

struct RowCheck {
    PickFault fault = PickFault::None;
    int pick = 0;  // the first pick at fault (from 1); 0 when the row is whole
    bool ok() const { return fault == PickFault::None; }
};

// Checks every pick of a row. A row is whole when its length is a multiple
// of eight (or one less: the last "*" missing) and each pick has five
// digits, an accepted outcome code and "*". An empty row has no pick and is
// whole; the readers decide whether they take it.
RowCheck CheckRow(QStringView row, Outcomes outcomes);

// --- Normalising foreign rows ----------------------------------------------------

// The characters a row keeps when it is brought into the pick layout: every
// digit, and each upper-case "H", "D" or "V" with a blank put before it;
// everything else (blanks, "*", other letters, punctuation) is dropped.
QString KeptText(QStringView line);

// A line of a key file brought into the pick layout, or nullopt when it is
// not a whole number of picks.
//
// The line is cut at every "*" into its raw picks; a raw pick without kept
// characters (the rest after the last "*", text between two "*") adds
// nothing. The kept text of each raw pick must be whole picks of seven
// characters: five digits, then " H", " D", " V" or two digits. So a pick
// written with blanks or other separators in place of the "*" still reads
// ("12345 H 23456 D" and "Kulcs: 12345-H, 23456-D" give "12345 H*23456 D*"),
// while no pick is ever made of characters of two picks or of a shortened
// one: "12345 1*54321 2*", "12345 H 23456" and "12345 H*234567" are not
// whole. Each pick gets its "*". A line without kept characters gives the
// empty row.
std::optional<QString> NormaliseRow(QStringView line);
// The same; a line already in the pick layout comes back as it is, sharing
// its text.
std::optional<QString> NormaliseRow(const QString& line);

// The same over the characters of a line: code page 1250 bytes (where a
// byte above 0x7F stands for a character above 0x7F, which is never kept)
// or UTF-16 units.
//
// Whether the line is whole picks in the pick layout already, the last with
// its "*": then it is its own normalised row.
bool InPickLayout(const char* line, qsizetype size);
bool InPickLayout(const char16_t* line, qsizetype size);
// The most characters a line of `size` characters normalises to: each pick
// takes at least six characters of the line (five digits and a letter, or
// seven digits) and gives eight.
constexpr qsizetype NormalisedRoom(qsizetype size) { return (size / 6 + 1) * kPickLength; }
// Writes the normalised row of a line to `out`, which has room for
// NormalisedRoom(size) characters, and gives its length; -1 when the line
// is not a whole number of picks.
qsizetype NormaliseLine(const char* line, qsizetype size, char16_t* out);
qsizetype NormaliseLine(const char16_t* line, qsizetype size, char16_t* out);

// --- Reading and writing ---------------------------------------------------------

// The bytes of a key file of these rows: code page 1250, each row followed by
// CR LF.
QByteArray KeyFileBytes(const QStringList& rows);

// Writes a key file. The rows go to a temporary file beside it, which takes
// the file's place only when everything was written, so a failed save
// leaves an existing file whole. A key whose file would hold more bytes than
// the programs read of a key file (filesize::kKey) is not saved: nothing is
// written. On failure returns false and, when `error` is given, stores a
// short reason there.
bool WriteKeyFile(const QString& path, const QStringList& rows, QString* error = nullptr);

}  // namespace keyfile
