/*
 * Walks the items once with a cursor into the key rows that moves only on a match, so both orders
 * are kept.
 */
#include "print/optimal.h"

#include "common/numfmt.h"

namespace varprinto {

QStringList OptimalList(const QStringList& items, const QStringList& keyRows) {
    QStringList lines;
    qsizetype k = 0;
    for (const QString& item : items) {
        if (k >= keyRows.size()) break;
        const QStringView remainder = QStringView(item).mid(qMin<qsizetype>(21, item.size())).trimmed();
        const QStringView row = QStringView(keyRows[k]).trimmed();
        if (!row.startsWith(remainder, Qt::CaseSensitive)) continue;
        ++k;
        // k has already moved on, so numbering starts at 1.
        lines << Format(double(k), u"###0") + QStringLiteral("  ") + item;
    }
    return lines;
}

}  // namespace varprinto
