/*
 * Builds picks, takes rows apart to check them, and turns loosely written lines into the fixed
 * pick layout. CheckRow reports the first fault of a row and changes nothing, while Normalise
 * rewrites a line and refuses it when its parts are not whole picks. The char and char16_t
 * overloads call the same templates, so bytes and text follow one rule. Nothing is kept between
 * calls, and saving is handed to WriteLines with the key size bound.
 */
#include "common/keyfile.h"

#include "common/filesizes.h"
#include "common/textfile.h"

#include <algorithm>

namespace keyfile {

QString MakePick(QStringView eventId, QStringView outcome) {
    QString pick;
    pick.reserve(eventId.size() + 3);
    pick += eventId;
    if (outcome.size() >= 2) {
        pick += outcome.right(2);
    } else {
        // One character gets one blank, as "H" gives " H"; an empty outcome gets two.
        pick += QString(2 - outcome.size(), u' ');
        pick += outcome;
    }
    pick += kPickEnd;
    return pick;
}

QStringView PickAt(QStringView row, int k) {
    if (k < 1) return {};
    // Widened before the multiplication, so a large k cannot overflow int.
    const qsizetype from = qsizetype(k - 1) * kPickLength;
    if (from >= row.size()) return {};
    return row.mid(from, kPickLength);
}

namespace {

bool IsOutcomeCode(QChar first, QChar second, Outcomes outcomes) {
    if (first == u' ' && IsOutcomeLetter(second)) return true;
    return outcomes == Outcomes::LettersOrDigits && IsPickDigit(first) && IsPickDigit(second);
}

}  // namespace

RowCheck CheckRow(QStringView row, Outcomes outcomes) {
    const int picks = PickCount(row);
    for (int k = 1; k <= picks; ++k) {
        const QStringView p = PickAt(row, k);
        const bool last = k == picks;
        if (p.size() < kPickLength - (last ? 1 : 0)) return {PickFault::NotEightCharacters, k};
        if (EventIdOf(p) < 0) return {PickFault::BadEventId, k};
        if (!IsOutcomeCode(p[5], p[6], outcomes)) return {PickFault::BadOutcome, k};
        // The size test guards p[7]: a row of 15 characters counts (15 + 1) / 8 = 2 picks, and the
        // second has only seven.
        if (p.size() == kPickLength && p[7] != kPickEnd) return {PickFault::MissingEnd, k};
    }
    // Characters after the last counted pick: a rest too short to be a pick.
    if (row.size() > qsizetype(picks) * kPickLength) return {PickFault::NotEightCharacters, picks + 1};
    return {};
}

// Normalise makes the same choice of characters in its own loop, so a change to what is kept
// belongs in both.
QString KeptText(QStringView line) {
    QString kept;
    kept.reserve(line.size() + line.size() / 4);
    for (const QChar c : line) {
        if (IsPickDigit(c)) {
            kept += c;
        } else if (IsOutcomeLetter(c)) {
            kept += u' ';
            kept += c;
        }
    }
    return kept;
}

namespace {

// Characters 1-7 of a pick: five digits and an outcome code (" H", " D",
// " V" or two digits).
template <typename Char>
bool IsPickBody(const Char* p) {
    return IsPickDigit(p[0]) && IsPickDigit(p[1]) && IsPickDigit(p[2]) && IsPickDigit(p[3]) && IsPickDigit(p[4]) &&
           ((p[5] == Char(' ') && IsOutcomeLetter(p[6])) || (IsPickDigit(p[5]) && IsPickDigit(p[6])));
}

template <typename Char>
bool InLayout(const Char* line, qsizetype size) {
    // Whole multiples of eight keep line[at + 7] inside the line; an empty line passes.
    if (size % kPickLength != 0) return false;
    for (qsizetype at = 0; at < size; at += kPickLength)
        if (!IsPickBody(line + at) || line[at + 7] != Char('*')) return false;
    return true;
}

// Groups are written as they are completed, so after -1 the start of `out` may already be
// overwritten.
template <typename Char>
qsizetype Normalise(const Char* line, qsizetype size, char16_t* const start) {
    constexpr int kGroup = kPickLength - 1;
    // The kept characters of each raw pick (see KeptText) are gathered seven
    // at a time into `group`; each whole group is checked and written out
    // with its "*". A raw pick ends at "*" or at the end of the line and must
    // leave no part of a group behind.
    char16_t* out = start;
    char16_t group[kGroup];
    int filled = 0;
    auto keep = [&](char16_t c) {
        group[filled++] = c;
        if (filled < kGroup) return true;
        filled = 0;
        if (!IsPickBody(group)) return false;
        out = std::copy(group, group + kGroup, out);
        *out++ = kPickEnd.unicode();
        return true;
    };
    for (const Char* c = line; c != line + size; ++c) {
        if (*c == Char('*')) {
            // In "12345 1*54321 2*" six characters wait at the first "*", so the line is refused
            // instead of borrowing the next pick's digit.
            if (filled != 0) return -1;
        } else if (IsPickDigit(*c)) {
            if (!keep(char16_t(*c))) return -1;
        } else if (IsOutcomeLetter(*c)) {
            // A letter takes two places: "12345H" fills the group as "12345 H". After six digits
            // the blank lands seventh and the group fails.
            if (!keep(u' ') || !keep(char16_t(*c))) return -1;
        }
    }
    if (filled != 0) return -1;
    return out - start;
}

}  // namespace

bool InPickLayout(const char* line, qsizetype size) { return InLayout(line, size); }
bool InPickLayout(const char16_t* line, qsizetype size) { return InLayout(line, size); }

qsizetype NormaliseLine(const char* line, qsizetype size, char16_t* out) { return Normalise(line, size, out); }
qsizetype NormaliseLine(const char16_t* line, qsizetype size, char16_t* out) { return Normalise(line, size, out); }

std::optional<QString> NormaliseRow(QStringView line) {
    QString row(NormalisedRoom(line.size()), Qt::Uninitialized);
    const qsizetype size = NormaliseLine(line.utf16(), line.size(), reinterpret_cast<char16_t*>(row.data()));
    // Tested before truncate, which takes a negative size as zero and would turn a bad line into
    // an empty row.
    if (size < 0) return std::nullopt;
    row.truncate(size);
    return row;
}

std::optional<QString> NormaliseRow(const QString& line) {
    if (InPickLayout(QStringView(line).utf16(), line.size())) return line;
    // The explicit view picks the other overload; passing `line` itself would call this function
    // again without end.
    return NormaliseRow(QStringView(line));
}

QByteArray KeyFileBytes(const QStringList& rows) { return LinesFileBytes(rows); }

bool WriteKeyFile(const QString& path, const QStringList& rows, QString* error) {
    return WriteLines(path, rows, filesize::kKey, error);
}

}  // namespace keyfile
