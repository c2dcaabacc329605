// Fuzz target: the code-page text reader and writer (common/textfile.h):
// FromCp1250, DecodeText, TextLines, ToCp1250, SplitLines and ItemReader.
//
// Input: one byte of choices, then the text.
//   choices bit 0-1  how the rest becomes a text: 0 code page 1250 bytes,
//                    3 a file's bytes as the reader takes them (a
//                    byte-order mark first says UTF-8 or UTF-16), 1 UTF-8,
//                    2 raw UTF-16 units, little endian (lone surrogates
//                    included)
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

// A file's text by its byte-order mark: without one, the code page's own
// decoder's text; after a UTF-16 mark one character for every two bytes (an
// odd last byte one more); after a UTF-8 mark, well-formed UTF-8 as it is.
// Its lines are those of the whole text.
bool HasMark(QByteArrayView bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QString CheckReadText(QByteArrayView bytes) {
    const QString text = DecodeText(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArrayView rest = bytes.sliced(3);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString plain = utf8(rest);
        if (!utf8.hasError())
            FUZZ_CHECK(text.toUtf8() == rest, Shown(text) + QStringLiteral(" from UTF-8 ") + Shown(plain));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        FUZZ_CHECK(text.size() == (bytes.size() - 1) / 2,
                   QStringLiteral("%1 bytes of UTF-16 give %2 characters").arg(bytes.size()).arg(text.size()));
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
    FUZZ_CHECK(fromFile.size() == (HasMark(bytes) ? text.size() : bytes.size()), QStringLiteral("size of ") + Shown(text));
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
        case 3: text = CheckReadText(bytes); break;
        default:
            CheckFileBytes(bytes);
            text = FromCp1250(bytes);
            break;
    }
    CheckEncoding(text);
    CheckLines(text);
    CheckItems(text);
    return 0;
}
