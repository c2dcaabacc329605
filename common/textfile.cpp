#include "common/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

const char* const kCodePage = "windows-1250";

// The character of each byte of the code page, taken once from the code
// page's decoder, which maps every byte on its own to one character. `whole`
// is false when the decoder did not give exactly one character for each
// byte; the decoder itself is used then.
struct ByteTable {
    std::array<char16_t, 256> chars{};
    bool whole = true;
};

const ByteTable& Cp1250Table()
{
    static const ByteTable table = [] {
        ByteTable t;
        for (int b = 0; b < 256; ++b) {
            QStringDecoder decoder(kCodePage);
            const char byte = char(b);
            const QString one = decoder(QByteArrayView(&byte, 1));
            if (one.size() != 1) {
                t.whole = false;
                break;
            }
            t.chars[size_t(b)] = one.front().unicode();
        }
        return t;
    }();
    return table;
}

// Code page 1250 bytes as a text, one character per byte. The code page's
// lower half is ASCII, which Latin-1 widening gives as it is; the bytes of
// its upper half then get their characters from the table.
QString DecodeCp1250(const char* bytes, qsizetype size, const ByteTable& table)
{
    QString text = QString::fromLatin1(bytes, size);
    char16_t* const out = reinterpret_cast<char16_t*>(text.data());
    constexpr qsizetype kBlock = 8;
    qsizetype i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        std::uint64_t block;
        std::memcpy(&block, bytes + i, kBlock);
        if ((block & 0x8080808080808080u) == 0)
            continue;
        for (qsizetype j = i; j < i + kBlock; ++j)
            out[j] = table.chars[uchar(bytes[j])];
    }
    for (; i < size; ++i)
        out[i] = table.chars[uchar(bytes[i])];
    return text;
}

enum class Mark { None, Utf8, Utf16LE, Utf16BE };

Mark MarkOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Mark::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return Mark::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Mark::Utf16BE;
    return Mark::None;
}

// The lines of code page 1250 bytes, as SplitLines(FromCp1250(bytes)) gives
// them, each line decoded straight from its bytes.
QStringList Cp1250Lines(QByteArrayView bytes, const ByteTable& table)
{
    QStringList lines;
    if (bytes.isEmpty())
        return lines;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    auto next = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, size_t(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p)
            cr = next(p, '\r');
        if (lf < p)
            lf = next(p, '\n');
        const char* const lineEnd = std::min(cr, lf);
        lines.append(DecodeCp1250(p, lineEnd - p, table));
        if (lineEnd == end)
            break;
        p = lineEnd + 1;
        if (*lineEnd == '\r' && p < end && *p == '\n')
            ++p;
    }
    return lines;
}

bool SaveBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so that a short write (a disk that fills up midway) shows
    // at once; a buffered file may pass it over when it flushes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || file.size() != bytes.size())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (!file.commit()) {
        // commit() has already thrown the temporary file away.
        if (error)
            *error = QStringLiteral("cannot save %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The byte written for a character that the code page has no byte for.
constexpr char kSubstitute = 0x1A;

bool IsSurrogatePairAt(QStringView text, qsizetype i)
{
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

// The number of characters of a text: a surrogate pair is one character, a
// lone surrogate is one too.
qsizetype CodePointCount(QStringView text)
{
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (IsSurrogatePairAt(text, i)) {
            --count;
            ++i;
        }
    }
    return count;
}

} // namespace

QByteArray ToCp1250(QStringView text)
{
    QStringEncoder encoder(kCodePage);
    QByteArray bytes = encoder(text);
    if (bytes.size() == CodePointCount(text))
        return bytes;

    // The encoder leaves out the invisible formatting characters (zero-width
    // and direction marks, variation selectors, ...) and holds back a lone
    // surrogate at the end. Column layouts count on one byte per character,
    // so such a text is encoded character by character, each giving exactly
    // one byte. A lone surrogate is never handed to the encoder: it would
    // wait for its partner and spoil the next character.
    encoder.resetState();  // forget a surrogate held back from the whole text
    bytes.clear();
    bytes.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype length = IsSurrogatePairAt(text, i) ? 2 : 1;
        const QStringView character = text.sliced(i, length);
        i += length;
        if (length == 1 && character.front().unicode() < 0x80) {
            bytes.append(char(character.front().unicode()));  // the code page's ASCII half
            continue;
        }
        if (length == 1 && character.front().isSurrogate()) {
            bytes.append(kSubstitute);
            continue;
        }
        const QByteArray one = encoder(character);
        bytes.append(one.size() == 1 ? one.front() : kSubstitute);
    }
    return bytes;
}

QString FromCp1250(QByteArrayView bytes)
{
    const ByteTable& table = Cp1250Table();
    if (!table.whole) {
        QStringDecoder decoder(kCodePage);
        return decoder(bytes);
    }
    return DecodeCp1250(bytes.data(), bytes.size(), table);
}

QString DecodeText(QByteArrayView bytes)
{
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    qsizetype markLength = 2;
    switch (MarkOf(bytes)) {
    case Mark::None:
        return FromCp1250(bytes);
    case Mark::Utf8:
        encoding = QStringDecoder::Utf8;
        markLength = 3;
        break;
    case Mark::Utf16LE:
        encoding = QStringDecoder::Utf16LE;
        break;
    case Mark::Utf16BE:
        encoding = QStringDecoder::Utf16BE;
        break;
    }
    // Stateless: a sequence cut short at the end becomes U+FFFD instead of
    // being dropped. A second mark right after the first is a character.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QByteArrayView rest = bytes.sliced(markLength);
    if (encoding == QStringDecoder::Utf8)
        return decoder(rest);
    // UTF-16: an odd byte at the end is half a character.
    const qsizetype whole = rest.size() - rest.size() % 2;
    QString text = decoder(rest.first(whole));
    if (whole < rest.size())
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

std::optional<QByteArray> ReadFileBytes(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return std::nullopt;
    // Opened without waiting, so that a named pipe does not hold the program
    // until someone writes into it; what it is is asked of the opened file
    // itself, so it cannot be swapped for something else in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> ReadText(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return DecodeText(*bytes);
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.sliced(start, i - start).toString());
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

QStringList TextLines(QByteArrayView bytes)
{
    const ByteTable& table = Cp1250Table();
    if (MarkOf(bytes) != Mark::None || !table.whole)
        return SplitLines(DecodeText(bytes));
    return Cp1250Lines(bytes, table);
}

std::optional<QStringList> ReadLines(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return TextLines(*bytes);
}

bool WriteLines(const QString& path, const QStringList& lines, QString* error)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return SaveBytes(path, ToCp1250(text), error);
}

bool WriteText(const QString& path, QStringView text, QString* error)
{
    return SaveBytes(path, ToCp1250(text), error);
}

ItemReader::ItemReader(QString text)
    : m_text(std::move(text))
{
}

std::optional<ItemReader> ItemReader::open(const QString& path)
{
    std::optional<QString> text = ReadText(path);
    if (!text)
        return std::nullopt;
    return ItemReader(std::move(*text));
}

bool ItemReader::atEnd() const
{
    const QStringView text = m_text;
    for (qsizetype i = m_pos; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!IsBlank(c) && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

qsizetype ItemReader::delimiterFrom(qsizetype i) const
{
    const QStringView text = m_text;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u',' || c == u'\r' || c == u'\n')
            break;
        ++i;
    }
    return i;
}

void ItemReader::skipBlanks()
{
    const QStringView text = m_text;
    while (m_pos < text.size() && IsBlank(text[m_pos]))
        ++m_pos;
}

void ItemReader::consumeDelimiter()
{
    const QStringView text = m_text;
    if (m_pos >= text.size())
        return;
    if (text[m_pos] == u',') {
        ++m_pos;
    } else if (text[m_pos] == u'\r') {
        ++m_pos;
        if (m_pos < text.size() && text[m_pos] == u'\n')
            ++m_pos;
    } else if (text[m_pos] == u'\n') {
        ++m_pos;
    }
}

QString ItemReader::next()
{
    skipBlanks();
    const QStringView text = m_text;
    QString item;
    m_lastQuoted = m_pos < text.size() && text[m_pos] == u'"';
    if (m_lastQuoted) {
        const qsizetype start = m_pos + 1;
        qsizetype close = text.indexOf(u'"', start);
        if (close < 0)
            close = text.size();
        item = text.sliced(start, close - start).toString();
        m_pos = delimiterFrom(qMin(close + 1, text.size()));
    } else {
        const qsizetype start = m_pos;
        m_pos = delimiterFrom(m_pos);
        qsizetype end = m_pos;
        while (end > start && IsBlank(text[end - 1]))
            --end;
        item = text.sliced(start, end - start).toString();
    }
    consumeDelimiter();
    return item;
}

void MakeWritable(const QString& path)
{
    if (QFile::exists(path))
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}
