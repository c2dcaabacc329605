#include "main/offer/helptext.h"

#include <QStringList>

#include <algorithm>

#include "common/textfile.h"

namespace offer {

QString HelpBoxText(QStringView text, bool cut, int rows, const std::function<int(QStringView)>& rowsOf) {
    rows = std::max(rows, 1);
    QStringList lines = SplitLines(text);
    if (cut && lines.size() > 1) lines.removeLast();
    QString shown;
    int used = 0;
    for (const QString& line : lines) {
        const int takes = rowsOf(line);
        if (used + takes > rows) {
            if (used == 0) {
                // The longest beginning of the line that fills the rows.
                qsizetype fits = 0, over = line.size();
                while (over - fits > 1) {
                    const qsizetype mid = fits + (over - fits) / 2;
                    (rowsOf(QStringView(line).first(mid)) <= rows ? fits : over) = mid;
                }
                shown = line.first(fits) + QStringLiteral("\r\n");
            }
            break;
        }
        used += takes;
        shown += line;
        shown += QStringLiteral("\r\n");
    }
    return shown;
}

}  // namespace offer
