#include "common/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

namespace {

const char* const kCodePage = "windows-1250";

// Reads a whole file's bytes; nullopt when it cannot be opened or read.
std::optional<QByteArray> ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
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
    QStringDecoder decoder(kCodePage);
    return decoder(bytes);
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

std::optional<QStringList> ReadLines(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadBytes(path);
    if (!bytes)
        return std::nullopt;
    return SplitLines(FromCp1250(*bytes));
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
    const std::optional<QByteArray> bytes = ReadBytes(path);
    if (!bytes)
        return std::nullopt;
    return ItemReader(FromCp1250(*bytes));
}

bool ItemReader::atEnd() const
{
    for (qsizetype i = m_pos; i < m_text.size(); ++i) {
        const QChar c = m_text[i];
        if (!IsBlank(c) && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

bool ItemReader::isLineEndAt(qsizetype i) const
{
    return i < m_text.size() && (m_text[i] == u'\r' || m_text[i] == u'\n');
}

void ItemReader::skipBlanks()
{
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
        ++m_pos;
}

void ItemReader::consumeDelimiter()
{
    if (m_pos >= m_text.size())
        return;
    if (m_text[m_pos] == u',') {
        ++m_pos;
    } else if (m_text[m_pos] == u'\r') {
        ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == u'\n')
            ++m_pos;
    } else if (m_text[m_pos] == u'\n') {
        ++m_pos;
    }
}

QString ItemReader::next()
{
    skipBlanks();
    QString item;
    m_lastQuoted = m_pos < m_text.size() && m_text[m_pos] == u'"';
    if (m_lastQuoted) {
        const qsizetype start = m_pos + 1;
        qsizetype close = m_text.indexOf(u'"', start);
        if (close < 0)
            close = m_text.size();
        item = m_text.sliced(start, close - start);
        m_pos = qMin(close + 1, m_text.size());
        while (m_pos < m_text.size() && m_text[m_pos] != u',' && !isLineEndAt(m_pos))
            ++m_pos;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != u',' && !isLineEndAt(m_pos))
            ++m_pos;
        qsizetype end = m_pos;
        while (end > start && IsBlank(m_text[end - 1]))
            --end;
        item = m_text.sliced(start, end - start);
    }
    consumeDelimiter();
    return item;
}

void MakeWritable(const QString& path)
{
    if (QFile::exists(path))
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}
