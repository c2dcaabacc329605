// What every Convert result must satisfy, whatever the offer list: used by
// the Convert target and after each completed import.
#pragma once

#include <cmath>

#include "common/leadnum.h"
#include "main/offer/convert.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

// True when Convert puts the cleaned row into the table (it still may stop
// before it): its sixth character is no "-", its first five characters are an
// event id and it is long enough to hold the fields.
inline bool QualifiesForTable(const QString& row) {
    if (row.size() >= 6 && row.at(5) == u'-') return false;
    if (!offer::IsEventIdField(QStringView(row).left(5))) return false;
    return row.size() >= offer::kMinTableRowLength;
}

// Digits with blanks before and after them, and nothing else.
inline bool IsIdField(const QString& s) {
    qsizetype begin = 0, end = s.size();
    while (begin < end && s.at(begin) == u' ') ++begin;
    while (end > begin && s.at(end - 1) == u' ') --end;
    if (begin == end) return false;
    for (qsizetype i = begin; i < end; ++i)
        if (s.at(i) < u'0' || s.at(i) > u'9') return false;
    return true;
}

inline bool HasBlankAtAnEnd(const QString& s) {
    return !s.isEmpty() && (s.front() == u' ' || s.back() == u' ');
}

inline void CheckConvert(const QStringList& offerList, QStringView separator, const offer::ConvertResult& r) {
    const auto where = [&] {
        return QStringLiteral(" (offer ") + Shown(offerList) + QStringLiteral(", separator ") +
               Shown(separator.toString()) + QLatin1Char(')');
    };

    // The cleaned list: no empty row, no blank at either end, no page header
    // or footer; and cleaning it again changes nothing.
    for (const QString& row : r.offer) {
        FUZZ_CHECK(!row.isEmpty() && !HasBlankAtAnEnd(row), QStringLiteral("cleaned row ") + Shown(row) + where());
        FUZZ_CHECK(!row.startsWith(QStringLiteral("SORSZÁM")) && !row.startsWith(QStringLiteral("Ügyfél")) &&
                       !row.startsWith(QStringLiteral("Minimális")),
                   QStringLiteral("header row kept: ") + Shown(row));
    }
    FUZZ_CHECK(offer::CleanOfferList(r.offer) == r.offer, QStringLiteral("cleaning is not idempotent: ") + where());
    FUZZ_CHECK(r.offer.size() <= offerList.size(), where());

    FUZZ_CHECK(int(r.rows.size()) <= offer::kTableRows, QStringLiteral("%1 table rows").arg(r.rows.size()));
    FUZZ_CHECK((r.stop == offer::ConvertStop::None) == r.message.isEmpty(),
               QStringLiteral("stop and message disagree: ") + Shown(r.message));
    if (r.stop == offer::ConvertStop::TableFull)
        FUZZ_CHECK(int(r.rows.size()) == offer::kTableRows, QStringLiteral("table full at %1 rows").arg(r.rows.size()));

    // The table rows are the qualifying cleaned rows in order, as far as the
    // build went; all of them when it did not stop.
    QStringList qualifying;
    for (const QString& row : r.offer)
        if (QualifiesForTable(row)) qualifying << row;
    if (r.stop == offer::ConvertStop::None)
        FUZZ_CHECK(qsizetype(r.rows.size()) == qualifying.size(),
                   QStringLiteral("%1 table rows from %2 qualifying rows; ").arg(r.rows.size()).arg(qualifying.size()) +
                       where());
    else
        FUZZ_CHECK(qsizetype(r.rows.size()) < qualifying.size(), QStringLiteral("stopped without a row left: ") + where());
    if (r.stop == offer::ConvertStop::LongEventId)
        FUZZ_CHECK(Val(QStringView(qualifying.at(qsizetype(r.rows.size()))).left(6)) > offer::kMaxEventId,
                   QStringLiteral("long-id stop at ") + Shown(qualifying.at(qsizetype(r.rows.size()))));

    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const offer::TableRow& t = r.rows[i];
        const QString& source = qualifying.at(qsizetype(i));
        const auto row = [&] { return QStringLiteral(" (row ") + Shown(source) + QLatin1Char(')'); };
        FUZZ_CHECK(t.id == source.left(5) && IsIdField(t.id), QStringLiteral("id ") + Shown(t.id) + row());
        FUZZ_CHECK(t.eventId >= 0 && t.eventId <= offer::kMaxEventId && t.eventId == t.id.trimmed().toInt(),
                   QStringLiteral("event id %1").arg(t.eventId) + row());
        FUZZ_CHECK(t.outcome.size() <= 3 && !HasBlankAtAnEnd(t.outcome), QStringLiteral("outcome ") + Shown(t.outcome) + row());
        FUZZ_CHECK(t.group.size() == 2, QStringLiteral("group ") + Shown(t.group) + row());
        FUZZ_CHECK(t.odds.size() <= 5 && !HasBlankAtAnEnd(t.odds),
                   QStringLiteral("odds ") + Shown(t.odds) + row());
        FUZZ_CHECK(std::isfinite(t.value), QStringLiteral("odds value %1").arg(double(t.value)) + row());
        const std::optional<float> read = offer::RegionalSingle(t.odds, separator);
        FUZZ_CHECK(t.value == read.value_or(0.0f), QStringLiteral("odds value %1").arg(double(t.value)) + row());
    }
}

}  // namespace fuzz
