#include "common/keyfile.h"

#include "common/textfile.h"

namespace keyfile {

QString MakePick(QStringView eventId, QStringView outcome) {
    QString pick;
    pick.reserve(eventId.size() + 3);
    pick += eventId;
    if (outcome.size() >= 2) {
        pick += outcome.right(2);
    } else {
        pick += QString(2 - outcome.size(), u' ');
        pick += outcome;
    }
    pick += kPickEnd;
    return pick;
}

QStringView PickAt(QStringView row, int k) {
    if (k < 1) return {};
    const qsizetype from = qsizetype(k - 1) * kPickLength;
    if (from >= row.size()) return {};
    return row.mid(from, kPickLength);
}

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsOutcomeLetter(QChar c) { return c == u'H' || c == u'D' || c == u'V'; }

bool IsOutcomeCode(QChar first, QChar second, Outcomes outcomes) {
    if (first == u' ' && IsOutcomeLetter(second)) return true;
    return outcomes == Outcomes::LettersOrDigits && IsDigit(first) && IsDigit(second);
}

}  // namespace

int EventIdOf(QStringView pick) {
    if (pick.size() < kEventIdLength) return -1;
    int id = 0;
    for (int i = 0; i < kEventIdLength; ++i) {
        if (!IsDigit(pick[i])) return -1;
        id = id * 10 + (pick[i].unicode() - u'0');
    }
    return id;
}

RowCheck CheckRow(QStringView row, Outcomes outcomes) {
    const int picks = PickCount(row);
    for (int k = 1; k <= picks; ++k) {
        const QStringView p = PickAt(row, k);
        const bool last = k == picks;
        if (p.size() < kPickLength - (last ? 1 : 0)) return {PickFault::NotEightCharacters, k};
        if (EventIdOf(p) < 0) return {PickFault::BadEventId, k};
        if (!IsOutcomeCode(p[5], p[6], outcomes)) return {PickFault::BadOutcome, k};
        if (p.size() == kPickLength && p[7] != kPickEnd) return {PickFault::MissingEnd, k};
    }
    // Characters after the last counted pick: a rest too short to be a pick.
    if (row.size() > qsizetype(picks) * kPickLength) return {PickFault::NotEightCharacters, picks + 1};
    return {};
}

QString KeptText(QStringView line) {
    QString kept;
    kept.reserve(line.size() + line.size() / 4);
    for (const QChar c : line) {
        if (IsDigit(c)) {
            kept += c;
        } else if (IsOutcomeLetter(c)) {
            kept += u' ';
            kept += c;
        }
    }
    return kept;
}

namespace {

// Whether a line is already whole picks in the pick layout, the last with
// its "*": then it is its own normalised row.
bool InPickLayout(QStringView line) {
    if (line.size() % kPickLength != 0) return false;
    for (qsizetype at = 0; at < line.size(); at += kPickLength) {
        const QStringView pick = line.sliced(at, kPickLength);
        if (EventIdOf(pick) < 0 || !IsOutcomeCode(pick[5], pick[6], Outcomes::LettersOrDigits) ||
            pick[7] != kPickEnd)
            return false;
    }
    return true;
}

}  // namespace

std::optional<QString> NormaliseRow(QStringView line) {
    constexpr int kGroup = kPickLength - 1;
    // The kept characters of each raw pick (see KeptText) are gathered seven
    // at a time into `group`; each whole group is checked and written out
    // with its "*". A raw pick ends at "*" or at the end of the line and must
    // leave no part of a group behind.
    // Each pick written takes at least six characters of the line (five
    // digits and a letter, or seven digits) and gives eight.
    QString row((line.size() / 6 + 1) * kPickLength, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(row.data());
    char16_t group[kGroup];
    int filled = 0;
    auto keep = [&](char16_t c) {
        group[filled++] = c;
        if (filled < kGroup) return true;
        filled = 0;
        const QStringView pick(group, kGroup);
        if (EventIdOf(pick) < 0 || !IsOutcomeCode(pick[5], pick[6], Outcomes::LettersOrDigits)) return false;
        out = std::copy(group, group + kGroup, out);
        *out++ = kPickEnd.unicode();
        return true;
    };
    for (const QChar c : line) {
        if (c == kPickEnd) {
            if (filled != 0) return std::nullopt;
        } else if (IsDigit(c)) {
            if (!keep(c.unicode())) return std::nullopt;
        } else if (IsOutcomeLetter(c)) {
            if (!keep(u' ') || !keep(c.unicode())) return std::nullopt;
        }
    }
    if (filled != 0) return std::nullopt;
    row.truncate(out - reinterpret_cast<const char16_t*>(row.constData()));
    return row;
}

std::optional<QString> NormaliseRow(const QString& line) {
    if (InPickLayout(line)) return line;
    return NormaliseRow(QStringView(line));
}

QByteArray KeyFileBytes(const QStringList& rows) { return LinesFileBytes(rows); }

bool WriteKeyFile(const QString& path, const QStringList& rows, QString* error) {
    return WriteLines(path, rows, error);
}

}  // namespace keyfile
