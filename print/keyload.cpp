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

namespace {

// A line of blanks only (or none): tabs and other characters are not blanks.
bool IsBlankLine(QStringView line) {
    for (const QChar c : line)
        if (c != u' ') return false;
    return true;
}

}  // namespace

KeyRead ReadKey(const QStringList& lines) {
    KeyRead read;
    qsizetype i = 0;
    while (i < lines.size() && IsBlankLine(lines[i])) ++i;
    // Blanks at its ends are no part of the first row; NormaliseRow drops
    // them anyway.
    const std::optional<QString> first =
        keyfile::NormaliseRow(i < lines.size() ? QStringView(lines[i]) : QStringView());
    if (!first || first->isEmpty()) {
        read.stop = KeyRead::Stop::BadFormat;
        read.line = i < lines.size() ? int(i + 1) : 0;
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
