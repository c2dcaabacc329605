#include "main/offer/helptext.h"

#include <QStringList>

#include <algorithm>

#include "common/textfile.h"

namespace offer {

QString HelpBoxText(QStringView text, bool cut, int rows, int columns) {
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    QStringList lines = SplitLines(text);
    if (cut && lines.size() > 1) lines.removeLast();
    QString shown;
    qsizetype used = 0;
    for (const QString& line : lines) {
        const qsizetype takes = std::max<qsizetype>(1, (line.size() + columns - 1) / columns);
        if (used + takes > rows) {
            if (used == 0) shown = line.left(qsizetype(rows) * columns) + QStringLiteral("\r\n");
            break;
        }
        used += takes;
        shown += line;
        shown += QStringLiteral("\r\n");
    }
    return shown;
}

}  // namespace offer
