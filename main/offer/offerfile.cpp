/*
 * Converts the offer list to file bytes and editor text, and each of these back into rows. The
 * editor pair is not a mirror: EditorText drops heading rows, so saving the edited text removes
 * them from the list for good.
 */
#include "main/offer/offerfile.h"

#include <cmath>

#include "common/leadnum.h"
#include "common/textfile.h"
#include "main/offer/offerimport.h"

namespace offer {

QStringList SavedRows(const QStringList& rows) {
    QStringList saved;
    for (const QString& row : rows)
        if (!row.isEmpty()) saved << row;
    return saved;
}

QByteArray OfferFileBytes(const QStringList& rows) { return LinesFileBytes(SavedRows(rows)); }

QStringList OfferFileRows(QByteArrayView bytes) { return TextLines(bytes); }

std::optional<int> GroupOptionOfLastRow(QStringView row) {
    const double v = std::nearbyint(Val(row.right(2)));  // halves to the even neighbour
    // Written as a negated range so that a NaN is refused too. A row ending in "*07" gives index
    // 7, counted from 0, which is group 8.
    if (!(v >= 0 && v <= 19)) return std::nullopt;
    return int(v);
}

QString EditorText(const QStringList& rows) {
    QString text;
    for (const QString& row : rows) {
        const QString t = TrimBlanks(row);
        if (t.isEmpty() || t.startsWith(QStringLiteral("Ügyfél")) || t.startsWith(QStringLiteral("SORSZÁM")) ||
            t.startsWith(QStringLiteral("Minimális")))
            continue;
        text += t + QStringLiteral("\r\n");
    }
    return text;
}

QStringList EditorRows(QStringView text) {
    QStringList rows;
    QString line;
    auto take = [&] {
        const QString t = TrimBlanks(line);
        if (!t.isEmpty()) rows << t;
        line.clear();
    };
    // Only a CR ends a line, so "a", LF, "b" becomes the single row "ab".
    for (const QChar c : text) {
        if (c == u'\t')
            line += u' ';
        else if (c == u'\r')
            take();
        else if (c != u'\n')
            line += c;
    }
    take();
    return rows;
}

}  // namespace offer
