// Fuzz target: the code-page text reader and writer (common/textfile.h):
// FromCp1250, DecodeText, DecodeTextStart, TextLines, ToCp1250, FileBytes,
// SplitLines and ItemReader.
//
// Input: one byte of choices, then the text.
//   choices bit 0-1  how the rest becomes a text: 0 code page 1250 bytes,
//                    3 a file's bytes as the reader takes them (a
//                    byte-order mark first says UTF-8 or UTF-16), 1 UTF-8,
//                    2 raw UTF-16 units, little endian (lone surrogates
//                    included)
//   choices bit 2-7  with 3: where the file's first bytes are cut, in 63rds
//                    of its length
#include <QStringDecoder>
#include <QStringView>

#include "common/textfile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;

// The five byte values code page 1250 leaves undefined.
bool IsUndefinedByte(uint8_t b) { return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98; }

constexpr char kSubstitute = 0x1A;

// The characters of a text: a surrogate pair is one, a lone surrogate is one.
std::vector<char32_t> Characters(QStringView text) {
    std::vector<char32_t> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

// A file's bytes decode to one character each, and encode back to themselves
// (the five undefined ones possibly to the substitute).
void CheckFileBytes(QByteArrayView bytes) {
    const QString text = FromCp1250(bytes);
    FUZZ_CHECK(text.size() == bytes.size(),
               QStringLiteral("%1 bytes decode to %2 characters").arg(bytes.size()).arg(text.size()));
    const QByteArray back = ToCp1250(text);
    FUZZ_CHECK(back.size() == bytes.size(), QStringLiteral("%1 bytes come back as %2").arg(bytes.size()).arg(back.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        // An undefined byte decodes to what the converter gives for it: that
        // character's byte, or the substitute when it has none.
        const bool same = back[i] == char(b) || (IsUndefinedByte(b) && back[i] == kSubstitute);
        FUZZ_CHECK(same, QStringLiteral("byte 0x%1 decodes to U+%2 and encodes to 0x%3")
                                            .arg(b, 2, 16, QLatin1Char('0'))
                                            .arg(text[i].unicode(), 4, 16, QLatin1Char('0'))
                                            .arg(uint8_t(back[i]), 2, 16, QLatin1Char('0')));
    }
}

// A file's text by its byte-order mark: a mark counts when the rest is
// well-formed text of its encoding (UTF-8 as it is; UTF-16 of whole units
// with paired surrogates and no CR LF byte pair), and the text is then the
// rest decoded; any other file is the code page's own decoder's text, its
// first bytes included. Its lines are those of the whole text.
bool HasMark(QByteArrayView bytes) {
    const QByteArrayView rest = bytes.sliced(bytes.startsWith("\xEF\xBB\xBF") ? 3 : 2);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(rest);
        return !utf8.hasError();
    }
    if (!bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF")) return false;
    if (rest.size() % 2 != 0 || rest.contains("\r\n")) return false;
    // Every surrogate in a pair: the decoder lets a lone one through.
    QString units(rest.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < units.size(); ++i) {
        const uint8_t a = uint8_t(rest[2 * i]), b = uint8_t(rest[2 * i + 1]);
        units[i] = QChar(char16_t(bytes.startsWith("\xFF\xFE") ? a | b << 8 : a << 8 | b));
    }
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (units[i].isLowSurrogate()) return false;
        if (units[i].isHighSurrogate() && !(i + 1 < units.size() && units[++i].isLowSurrogate())) return false;
    }
    return true;
}

QString CheckReadText(QByteArrayView bytes) {
    const QString text = DecodeText(bytes);
    const bool marked = bytes.size() >= 2 && HasMark(bytes);
    if (marked && bytes.startsWith("\xEF\xBB\xBF")) {
        FUZZ_CHECK(text.toUtf8() == bytes.sliced(3), Shown(text) + QStringLiteral(" is not the file's UTF-8"));
    } else if (marked) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QByteArray units;
        for (const QChar c : text) {
            const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
            units += little ? low : high;
            units += little ? high : low;
        }
        FUZZ_CHECK(units == bytes.sliced(2), Shown(text) + QStringLiteral(" is not the file's UTF-16"));
    } else {
        QStringDecoder decoder("windows-1250");
        FUZZ_CHECK(text == QString(decoder(bytes)), Shown(text) + QStringLiteral(" is not the code page's text"));
    }
    const QStringList lines = TextLines(bytes);
    FUZZ_CHECK(lines == SplitLines(text), Shown(lines) + QStringLiteral(" are not the lines of ") + Shown(text));
    // The items of the file, kept as its bytes when it is code page 1250, are
    // the items of its text.
    ItemReader fromFile = ItemReader::fromBytes(bytes.toByteArray());
    ItemReader fromText(text);
    FUZZ_CHECK(fromFile.size() == (marked ? text.size() : bytes.size()), QStringLiteral("size of ") + Shown(text));
    for (qsizetype n = 0; n <= text.size(); ++n) {
        const bool end = fromText.atEnd();
        FUZZ_CHECK(fromFile.atEnd() == end, QStringLiteral("end after %1 items of ").arg(n) + Shown(text));
        if (end) break;
        const QString item = fromText.next();
        const ItemReader::Span span = fromFile.nextSpan();
        FUZZ_CHECK(fromFile.textOf(span) == item && fromFile.lastWasQuoted() == fromText.lastWasQuoted(),
                   Shown(fromFile.textOf(span)) + QStringLiteral(" is not ") + Shown(item));
    }
    return text;
}

// The first bytes of a file, cut anywhere: a file in UTF-8 or UTF-16 gives
// the beginning of its whole text (once its mark is whole); a file in the code page whose first bytes
// are no mark, the code page's text of those bytes.
void CheckFileStart(QByteArrayView bytes, qsizetype cut) {
    const QByteArrayView first = bytes.first(cut);
    const QString start = DecodeTextStart(first);
    const QString whole = DecodeText(bytes);
    const qsizetype markLength = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 2;
    if (bytes.size() >= 2 && HasMark(bytes) && first.size() >= markLength)
        FUZZ_CHECK(whole.startsWith(start), Shown(start) + QStringLiteral(" does not begin ") + Shown(whole));
    else if (!first.startsWith("\xEF\xBB\xBF") && !first.startsWith("\xFF\xFE") && !first.startsWith("\xFE\xFF"))
        FUZZ_CHECK(start == FromCp1250(first), Shown(start) + QStringLiteral(" is not the code page's text"));
}

// A file written of any text reads back as the text the code page keeps of
// it, whatever its first characters.
void CheckWrittenReadsBack(const QString& text) {
    const QByteArray bytes = FileBytes(text);
    // Bytes that begin as no mark does are the code page's, which read back
    // as the code page keeps the text (see CheckFileBytes).
    const uint8_t first = bytes.isEmpty() ? 0 : uint8_t(bytes[0]);
    if (first != 0xEF && first != 0xFE && first != 0xFF) {
        FUZZ_CHECK(bytes.size() == qsizetype(Characters(text).size()), QStringLiteral("written as UTF-8: ") + Shown(text));
        return;
    }
    const QString kept = FromCp1250(ToCp1250(text));
    FUZZ_CHECK(DecodeText(bytes) == kept, Shown(DecodeText(bytes)) + QStringLiteral(" read back of ") + Shown(kept));
    FUZZ_CHECK(TextLines(bytes) == SplitLines(kept), Shown(TextLines(bytes)) + QStringLiteral(" read back of ") + Shown(kept));
    // In the code page unless that would not read back.
    if (bytes != ToCp1250(text))
        FUZZ_CHECK(bytes.startsWith("\xEF\xBB\xBF") && DecodeText(ToCp1250(text)) != kept,
                   QStringLiteral("written as UTF-8: ") + Shown(kept));
}

// Encoding gives one byte per character; a byte other than the substitute
// decodes to the character it came from.
void CheckEncoding(const QString& text) {
    const std::vector<char32_t> chars = Characters(text);
    const QByteArray bytes = ToCp1250(text);
    FUZZ_CHECK(bytes.size() == qsizetype(chars.size()),
               QStringLiteral("%1 characters encode to %2 bytes: ").arg(chars.size()).arg(bytes.size()) + Shown(text));
    const QString decoded = FromCp1250(bytes);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (bytes[qsizetype(i)] == kSubstitute) continue;
        FUZZ_CHECK(decoded[qsizetype(i)].unicode() == chars[i],
                   QStringLiteral("U+%1 encodes to 0x%2, which decodes to U+%3")
                       .arg(uint(chars[i]), 4, 16, QLatin1Char('0'))
                       .arg(uint8_t(bytes[qsizetype(i)]), 2, 16, QLatin1Char('0'))
                       .arg(decoded[qsizetype(i)].unicode(), 4, 16, QLatin1Char('0')));
    }
}

// Lines hold no line end, and joined with LF they give the text with every
// line end written as LF and one line end at the very end left off.
void CheckLines(const QString& text) {
    const QStringList lines = SplitLines(text);
    for (const QString& line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'), Shown(line) + QStringLiteral(" from ") + Shown(text));
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (normal.endsWith(u'\n')) normal.chop(1);
    FUZZ_CHECK(lines.join(u'\n') == normal, Shown(lines) + QStringLiteral(" from ") + Shown(text));
    FUZZ_CHECK(text.isEmpty() == lines.isEmpty(), Shown(lines) + QStringLiteral(" from ") + Shown(text));
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The reader comes to its end, every item is a piece of the text, plain items
// hold no delimiter and no blank at their ends, quoted items no quote.
void CheckItems(const QString& text) {
    ItemReader reader(text);
    qsizetype items = 0;
    while (!reader.atEnd()) {
        // Each item takes at least one character; a reader that does not is
        // caught here instead of looping for ever.
        FUZZ_CHECK(items <= text.size(), QStringLiteral("%1 items from %2 characters: ").arg(items).arg(text.size()) + Shown(text));
        const QString item = reader.next();
        ++items;
        if (items <= 64)
            FUZZ_CHECK(item.isEmpty() || text.contains(item), Shown(item) + QStringLiteral(" from ") + Shown(text));
        if (item.contains(u'"')) {
            // Only a plain item can hold a quote, and not in front.
            FUZZ_CHECK(!IsBlank(item.front()) && item.front() != u'"', Shown(item) + QStringLiteral(" from ") + Shown(text));
        }
        if (item.contains(u',') || item.contains(u'\r') || item.contains(u'\n')) {
            // Only a quoted item can hold a delimiter: it stands in quotes.
            FUZZ_CHECK(!item.contains(u'"') && text.contains(QLatin1Char('"') + item),
                       Shown(item) + QStringLiteral(" from ") + Shown(text));
        }
    }
    FUZZ_CHECK(reader.atEnd() && reader.next().isEmpty(), QStringLiteral("reading past the end: ") + Shown(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choices = in.byte();
    const QByteArrayView bytes = in.rest();
    QString text;
    switch (choices & 3) {
        case 1: text = QString::fromUtf8(bytes); break;
        case 2:
            text.resize(bytes.size() / 2);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8));
            break;
        case 3:
            text = CheckReadText(bytes);
            CheckFileStart(bytes, bytes.size() * (choices >> 2) / 63);
            break;
        default:
            CheckFileBytes(bytes);
            text = FromCp1250(bytes);
            break;
    }
    CheckEncoding(text);
    CheckLines(text);
    CheckItems(text);
    CheckWrittenReadsBack(text);
    return 0;
}
