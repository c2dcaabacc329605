#include "print/keyload.h"

#include <algorithm>
#include <cstring>

#include "common/keyfile.h"
#include "common/textblock.h"

namespace varprinto {

QString BadFormatMessage() { return QStringLiteral("Hibás kulcsformátun !"); }

QString PickCountMessage() {
    return QStringLiteral("Egy menetben csak azonos kötésszámú sorok nyomtathatók !");
}

QString BadRowMessage(int line) {
    return QStringLiteral("Hibás kulcssor a fájl %1. sorában, a beolvasás itt megáll !").arg(line);
}

namespace {

// The lines of a text, one after the other: code page 1250 bytes or UTF-16
// units, where a line ends at CR LF, a lone CR or a lone LF. A last line
// without a line end is a line too; a line end at the very end makes no
// further, empty line.
template <typename Char>
class Lines {
public:
    Lines(const Char* text, qsizetype size) : text_(text), size_(size) {}

    struct Line {
        const Char* chars;
        qsizetype size;
        int number;  // from 1
    };
    // The next line; false after the last.
    bool next(Line& line) {
        if (at_ >= size_) return false;
        const qsizetype end = lineEnd(at_);
        line = {text_ + at_, end - at_, ++number_};
        at_ = end + 1;
        if (end < size_ && text_[end] == Char('\r') && at_ < size_ && text_[at_] == Char('\n')) ++at_;
        return true;
    }
    // Where the text from `at` on stands.
    qsizetype at() const { return at_; }

private:
    // The first CR or LF from `from` on, or the end of the text. In bytes
    // the next CR and the next LF are each looked for once and kept until
    // passed, so that a text with only one kind of line end is gone
    // through once.
    qsizetype lineEnd(qsizetype from) {
        if constexpr (sizeof(Char) == 1) {
            const auto find = [this, from](char c) {
                const void* found = std::memchr(text_ + from, c, size_t(size_ - from));
                return found ? static_cast<const Char*>(found) - text_ : size_;
            };
            if (cr_ < from) cr_ = find('\r');
            if (lf_ < from) lf_ = find('\n');
            return std::min(cr_, lf_);
        } else {
            qsizetype end = from;
            while (end < size_ && text_[end] != Char('\r') && text_[end] != Char('\n')) ++end;
            return end;
        }
    }

    const Char* text_;
    qsizetype size_;
    qsizetype at_ = 0;
    int number_ = 0;
    qsizetype cr_ = -1;
    qsizetype lf_ = -1;
};

// A line of blanks only (or none): tabs and other characters are not blanks.
template <typename Char>
bool IsBlankLine(const Char* line, qsizetype size) {
    return std::all_of(line, line + size, [](Char c) { return c == Char(' '); });
}

template <typename Char>
KeyRead Read(const Char* text, qsizetype size, const std::function<void()>& beforeRows) {
    KeyRead read;
    Lines<Char> lines(text, size);
    typename Lines<Char>::Line line{};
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
        read.line = found ? line.number : 0;
        read.message = BadFormatMessage();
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
        read.line = line.number;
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
