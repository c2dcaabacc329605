/*
 * Turns offer rows into table rows by fixed character positions, counted from the left for the id
 * and outcome and from the right for the odds and group. ConvertOffer cleans the list first,
 * filters and checks each row, and reports why it stopped; RebuildTableRows takes the list as
 * given and stops silently at the capacity. Both cut their fields through MakeTableRow, so a row
 * gives the same cells either way. No state is kept between calls.
 */
#include "main/offer/convert.h"

#include <charconv>
#include <string>

#include "common/leadnum.h"
#include "main/offer/offerimport.h"

namespace offer {

namespace {
// Only ASCII digits count, which lets RegionalSingle narrow an accepted character to char without
// loss.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

QString ConvertLongIdMessage(const QString& row) {
    return QStringLiteral("Az azonosító nem 5 jegyű!") + QChar(13) + row;
}

QString TableFullMessage() {
    return QStringLiteral("Az ajánlat több mint 1000 sort tartalmaz!") + QChar(13) +
           QStringLiteral("Csak az első 1000 sor került a táblázatba.");
}

QStringList CleanOfferList(const QStringList& rows) {
    QStringList out;
    out.reserve(rows.size());
    for (const QString& raw : rows) {
        QString row = TrimBlanks(raw);
        // The row is already trimmed here, so a header or footer line with leading blanks is still
        // recognised.
        if (row.isEmpty() || row.startsWith(QStringLiteral("SORSZÁM")) ||
            row.startsWith(QStringLiteral("Ügyfél")) || row.startsWith(QStringLiteral("Minimális")))
            continue;
        out << std::move(row);
    }
    return out;
}

bool IsEventIdField(QStringView field) {
    const QString digits = TrimBlanks(field);
    if (digits.isEmpty()) return false;
    for (const QChar c : digits)
        if (!IsDigit(c)) return false;
    return true;
}

QString WithDecimalPoint(const QString& row) {
    QString w = row;
    // In a row of 20 characters only indices 10 to 19 are searched; a shorter row is searched
    // whole. Commas further left stay as they are.
    const qsizetype stop = std::max<qsizetype>(0, w.size() - 10);
    for (qsizetype i = w.size() - 1; i >= stop; --i) {
        if (w.at(i) == u',') {
            w[i] = u'.';
            break;
        }
    }
    return w;
}

// Rewrites the text into the form from_chars reads, which uses a point in every locale and accepts
// no plus sign: "+1,85" with the separator "," becomes "1.85".
std::optional<float> RegionalSingle(QStringView text, QStringView decimalSeparator) {
    const QString t = TrimBlanks(text);
    std::string number;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-') number.push_back('-');
        ++i;
    }
    bool anyDigit = false, seenSeparator = false;
    while (i < t.size()) {
        if (IsDigit(t[i])) {
            number.push_back(char(t[i].unicode()));
            anyDigit = true;
            // The separator may be longer than one character. An empty one matches nothing, and a
            // second one falls through to the rejection below.
            ++i;
        } else if (!seenSeparator && !decimalSeparator.isEmpty() &&
                   QStringView(t).mid(i).startsWith(decimalSeparator)) {
            number.push_back('.');
            seenSeparator = true;
            i += decimalSeparator.size();
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit) return std::nullopt;
    float value = 0;
    const char* begin = number.data();
    const char* end = begin + number.size();
    const auto r = std::from_chars(begin, end, value);
    // A number outside the range of a float is refused here too.
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return value;
}

int GroupOptionAfter(QStringView groupText) {
    if (!IsEventIdField(groupText)) return 0;
    // A row of group "07" leads to option 8.
    return int(Val(groupText)) + 1;
}

namespace {
// Callers pass rows of at least kMinTableRowLength characters, which keeps the cuts from the right
// clear of the id.
TableRow MakeTableRow(const QString& row, QStringView decimalSeparator) {
    TableRow t;
    t.id = row.left(5);
    const double id = Val(t.id);
    // The main window uses this number as an index into its group codes, so it must stay within 0
    // to kMaxEventId.
    t.eventId = id >= 0 && id <= kMaxEventId ? int(id) : 0;
    t.outcome = TrimBlanks(QStringView(row).mid(5, 3));
    const QString w = WithDecimalPoint(row);
    t.group = w.right(2);
    // Drops the "*" and the group, then takes five characters: a row ending in " 1,85*07" gives
    // "1.85".
    t.odds = TrimBlanks(QStringView(w).left(w.size() - 3).right(5));
    t.value = RegionalSingle(t.odds, decimalSeparator).value_or(0.0f);
    return t;
}
}  // namespace

ConvertResult ConvertOffer(const QStringList& offer, QStringView decimalSeparator) {
    ConvertResult result;
    result.offer = CleanOfferList(offer);
    result.rows.reserve(size_t(std::min<qsizetype>(result.offer.size(), kTableRows)));
    for (const QString& row : result.offer) {
        if (row.size() >= 6 && row.at(5) == u'-') continue;
        if (!IsEventIdField(QStringView(row).left(5))) continue;
        if (row.size() < kMinTableRowLength) continue;
        // Tested only when another usable row arrives, so exactly 1000 rows end normally. It
        // precedes the id check, so a long id in that extra row is reported as a full table.
        if (int(result.rows.size()) == kTableRows) {
            result.stop = ConvertStop::TableFull;
            result.message = TableFullMessage();
            return result;
        }
        // Six characters are read to catch a sixth digit: "123456" stops the building, while
        // "12345 " passes as 12345.
        if (Val(QStringView(row).left(6)) > kMaxEventId) {
            result.stop = ConvertStop::LongEventId;
            result.message = ConvertLongIdMessage(row);
            return result;
        }
        result.rows.push_back(MakeTableRow(row, decimalSeparator));
    }
    return result;
}

std::vector<TableRow> RebuildTableRows(const QStringList& offer, QStringView decimalSeparator) {
    std::vector<TableRow> rows;
    rows.reserve(size_t(std::min<qsizetype>(offer.size(), kTableRows)));
    for (const QString& row : offer) {
        if (row.size() >= 6 && row.at(5) == u'-') continue;
        if (row.size() < kMinTableRowLength) continue;
        if (int(rows.size()) == kTableRows) break;
        rows.push_back(MakeTableRow(row, decimalSeparator));
    }
    return rows;
}

}  // namespace offer
