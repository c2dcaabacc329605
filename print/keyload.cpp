#include "print/keyload.h"

#include <algorithm>

#include "common/keyfile.h"
#include "common/linespans.h"
#include "common/textblock.h"

namespace varprinto {

QString PickCountMessage() {
    return QStringLiteral("Egy menetben csak azonos kötésszámú sorok nyomtathatók !");
}

QString BadRowMessage(int line) {
    return QStringLiteral("Hibás kulcssor a fájl %1. sorában, a beolvasás itt megáll !").arg(line);
}

namespace {

// A line of blanks only (or none): tabs and other characters are not blanks.
template <typename Char>
bool IsBlankLine(const Char* line, qsizetype size) {
    return std::all_of(line, line + size, [](Char c) { return c == Char(' '); });
}

template <typename Char>
KeyRead Read(const Char* text, qsizetype size, const std::function<void()>& beforeRows) {
    KeyRead read;
    LineSpans<Char> lines(text, size);
    typename LineSpans<Char>::Line line{};
    bool found = false;
    while ((found = lines.next(line)) && IsBlankLine(line.chars, line.size)) {
    }
    // Blanks at its ends are no part of the first row; the normalisation
    // drops them anyway.
    QString first(found ? keyfile::NormalisedRoom(line.size) : 0, Qt::Uninitialized);
    const qsizetype firstSize =
        found ? keyfile::NormaliseLine(line.chars, line.size, reinterpret_cast<char16_t*>(first.data())) : -1;
    if (firstSize <= 0) {
        read.stop = KeyRead::Stop::BadFormat;
        read.line = found ? int(line.number) : 0;
        read.message = keyfile::BadFormatMessage();
        return read;
    }
    first.truncate(firstSize);
    read.eventsPerRow = keyfile::PickCount(first);
    if (beforeRows) beforeRows();

    // The rows of the lines left take no more characters than the lines and
    // their line ends, as long as the lines are in the pick layout: a block
    // as large as the rest of the text takes them all. A line brought into
    // the layout may grow; a new block for the rest of the text is started
    // when it does not fit.
    const qsizetype rest = size - lines.at();
    TextBlockWriter block(first.size() + 1 + rest);
    // Room for as many rows as lines like the first fit into the rest, up
    // to a bound beyond which the list grows as it needs.
    read.rows.reserve(std::min<qsizetype>(rest / (line.size + 1) + 1, qsizetype(1) << 16));
    read.rows.append(block.add(first));
    while (lines.next(line)) {
        // Room for the row, in this block or in a new one for the rest of
        // the text.
        const bool inLayout = keyfile::InPickLayout(line.chars, line.size);
        const qsizetype room = inLayout ? line.size : keyfile::NormalisedRoom(line.size);
        char16_t* const out = block.room(room, size - (line.chars - text) + room);
        const qsizetype rowSize = inLayout ? line.size : keyfile::NormaliseLine(line.chars, line.size, out);
        if (rowSize == 0) continue;  // no kept characters
        if (rowSize > 0) {
            // A line in the layout is whole picks, ASCII: a code page byte is
            // its character.
            QString row = inLayout ? block.add(line.chars, line.size) : block.take(rowSize);
            if (keyfile::PickCount(row) == read.eventsPerRow) {
                read.rows.append(std::move(row));
                continue;
            }
        }
        read.stop = rowSize < 0 ? KeyRead::Stop::BadRow : KeyRead::Stop::PickCount;
        read.line = int(line.number);  // a key file holds far fewer lines
        read.message = read.stop == KeyRead::Stop::BadRow ? BadRowMessage(read.line) : PickCountMessage();
        break;
    }
    return read;
}

}  // namespace

KeyRead ReadKey(const ItemReader& text, const std::function<void()>& beforeRows) {
    return text.visit({0, text.size()},
                      [&](const auto* chars, qsizetype size) { return Read(chars, size, beforeRows); });
}

}  // namespace varprinto
