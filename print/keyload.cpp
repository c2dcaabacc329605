#include "print/keyload.h"

#include <optional>

#include "common/keyfile.h"

namespace varprinto {

QString BadFormatMessage() { return QStringLiteral("Hibás kulcsformátun !"); }

QString PickCountMessage() {
    return QStringLiteral("Egy menetben csak azonos kötésszámú sorok nyomtathatók !");
}

QString BadRowMessage(int line) {
    return QStringLiteral("Hibás kulcssor a fájl %1. sorában, a beolvasás itt megáll !").arg(line);
}

KeyRead ReadKey(const QStringList& lines) {
    KeyRead read;
    qsizetype i = 0;
    while (i < lines.size() && lines[i].trimmed().isEmpty()) ++i;
    const std::optional<QString> first =
        keyfile::NormaliseRow(i < lines.size() ? QStringView(lines[i]).trimmed() : QStringView());
    if (!first || first->isEmpty()) {
        read.stop = KeyRead::Stop::BadFormat;
        read.line = int(i + 1);
        read.message = BadFormatMessage();
        return read;
    }
    read.eventsPerRow = keyfile::PickCount(*first);
    read.rows.reserve(lines.size() - i);
    read.rows.append(*first);
    for (++i; i < lines.size(); ++i) {
        const std::optional<QString> row = keyfile::NormaliseRow(lines[i]);
        if (row && row->isEmpty()) continue;
        KeyRead::Stop stop = KeyRead::Stop::None;
        if (!row)
            stop = KeyRead::Stop::BadRow;
        else if (keyfile::PickCount(*row) != read.eventsPerRow)
            stop = KeyRead::Stop::PickCount;
        if (stop != KeyRead::Stop::None) {
            read.stop = stop;
            read.line = int(i + 1);
            read.message = stop == KeyRead::Stop::BadRow ? BadRowMessage(read.line) : PickCountMessage();
            break;
        }
        read.rows.append(*row);
    }
    return read;
}

}  // namespace varprinto
