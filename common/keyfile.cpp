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

std::optional<QString> NormaliseRow(QStringView line) {
    constexpr int kGroup = kPickLength - 1;
    QString row;
    row.reserve(line.size() + line.size() / 4);
    for (QStringView raw : line.tokenize(kPickEnd)) {
        const QString kept = KeptText(raw);
        if (kept.size() % kGroup != 0) return std::nullopt;
        for (qsizetype at = 0; at < kept.size(); at += kGroup) {
            const QStringView pick = QStringView(kept).mid(at, kGroup);
            if (EventIdOf(pick) < 0 || !IsOutcomeCode(pick[5], pick[6], Outcomes::LettersOrDigits))
                return std::nullopt;
            row += pick;
            row += kPickEnd;
        }
    }
    return row;
}

QByteArray KeyFileBytes(const QStringList& rows) {
    QByteArray bytes;
    for (const QString& row : rows) {
        bytes += ToCp1250(row);
        bytes += "\r\n";
    }
    return bytes;
}

bool WriteKeyFile(const QString& path, const QStringList& rows, QString* error) {
    return WriteLines(path, rows, error);
}

}  // namespace keyfile
