#include "common/textfile.h"
#include "common/hugepages.h"
#include "common/linespans.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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
        QStringDecoder decoder(kCodePage);
        for (int b = 0; b < 256; ++b) {
            decoder.resetState();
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

// Gives the bytes of the code page's upper half (0x80 to 0xFF) their
// characters, in a text that holds the bytes widened as they are.
void FixUpperHalf(char16_t* out, const char* bytes, qsizetype size, const ByteTable& table)
{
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
}

// Code page 1250 bytes as a text, one character per byte. The code page's
// lower half is ASCII, which Latin-1 widening gives as it is.
QString DecodeCp1250(const char* bytes, qsizetype size, const ByteTable& table)
{
    QString text = QString::fromLatin1(bytes, size);
    FixUpperHalf(reinterpret_cast<char16_t*>(text.data()), bytes, size, table);
    return text;
}

enum class Mark { None, Utf8, Utf16LE, Utf16BE };

// The byte-order mark a file's bytes begin with, whatever follows it.
Mark MarkAtStart(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Mark::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return Mark::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Mark::Utf16BE;
    return Mark::None;
}

qsizetype MarkLength(Mark mark)
{
    return mark == Mark::None ? 0 : mark == Mark::Utf8 ? 3 : 2;
}

// Whether bytes are whole UTF-16 units of one byte order with every
// surrogate paired, and hold no CR LF byte pair: in UTF-16 a line end is a
// 16-bit CR and a 16-bit LF, whose bytes never stand side by side.
bool IsUtf16Text(QByteArrayView bytes, bool littleEndian)
{
    if (bytes.size() % 2 != 0)
        return false;
    const auto* b = reinterpret_cast<const uchar*>(bytes.data());
    bool wantLow = false;  // a high surrogate waits for its low half
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const char16_t unit = littleEndian ? char16_t(b[i] | b[i + 1] << 8) : char16_t(b[i] << 8 | b[i + 1]);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (low != wantLow)
            return false;
        wantLow = high;
    }
    if (wantLow)
        return false;
    for (const char* cr = bytes.data(), *end = bytes.data() + bytes.size();
         (cr = static_cast<const char*>(std::memchr(cr, '\r', size_t(end - cr)))) != nullptr; ++cr) {
        if (cr + 1 < end && cr[1] == '\n')
            return false;
    }
    return true;
}

// The byte-order mark that decides how a file's bytes read: the mark they
// begin with when the rest is well-formed text in its encoding, else none
// (code page 1250).
Mark MarkOf(QByteArrayView bytes)
{
    const Mark mark = MarkAtStart(bytes);
    const QByteArrayView rest = bytes.sliced(MarkLength(mark));
    switch (mark) {
    case Mark::None:
        return Mark::None;
    case Mark::Utf8:
        return rest.isValidUtf8() ? mark : Mark::None;
    case Mark::Utf16LE:
    case Mark::Utf16BE:
        return IsUtf16Text(rest, mark == Mark::Utf16LE) ? mark : Mark::None;
    }
    return Mark::None;
}

// The lines of code page 1250 bytes, as SplitLines(FromCp1250(bytes)) gives
// them, each line decoded straight from its bytes.
QStringList Cp1250Lines(QByteArrayView bytes, const ByteTable& table)
{
    QStringList lines;
    LineSpans<char> spans(bytes.data(), bytes.size());
    for (LineSpans<char>::Line line{}; spans.next(line);)
        lines.append(DecodeCp1250(line.chars, line.size, table));
    return lines;
}

// A plain file (or the file a link leads to) open for reading. It is opened
// without waiting, so that a named pipe does not hold the program until
// someone writes into it; what it is is asked of the opened file itself, so
// it cannot be swapped for something else in between. Anything but a plain
// file is not opened.
class PlainFile {
public:
    explicit PlainFile(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (name.isEmpty())
            return;
        fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        size_ = qsizetype(info.st_size);
    }
    ~PlainFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Its size when it was opened (it may change while it is read).
    qsizetype sizeHint() const { return size_; }

    // Reads up to `size` bytes, fewer only at the end of the file; returns
    // how many, 0 at the end, -1 when reading fails.
    qsizetype read(char* into, qsizetype size)
    {
        AskForHugePages(into, size_t(size));
        qsizetype done = 0;
        while (done < size) {
            const ssize_t got = ::read(fd_, into + done, size_t(size - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

private:
    int fd_ = -1;
    qsizetype size_ = 0;
};

bool SaveBytes(const QString& path, const QByteArray& bytes, qsizetype maxBytes, QString* error)
{
    // A file its reader would refuse is not written at all: the old file
    // stays as it is, untouched.
    if (bytes.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("cannot save %1: %2 bytes, more than the %3 bytes a file of its kind may hold")
                         .arg(path)
                         .arg(bytes.size())
                         .arg(maxBytes);
        return false;
    }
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
    // The bytes must be on the disk before the file takes the old one's
    // place: a flush that fails (an I/O error, a full disk on a network
    // or a thin-provisioned volume) fails the save.
    if (::fdatasync(file.handle()) != 0)
        return fail(QStringLiteral("cannot flush %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!file.commit()) {
        // commit() has already thrown the temporary file away.
        if (error)
            *error = QStringLiteral("cannot save %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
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
    const Mark mark = MarkOf(bytes);
    switch (mark) {
    case Mark::None:
        return FromCp1250(bytes);
    case Mark::Utf8:
        encoding = QStringDecoder::Utf8;
        break;
    case Mark::Utf16LE:
        encoding = QStringDecoder::Utf16LE;
        break;
    case Mark::Utf16BE:
        encoding = QStringDecoder::Utf16BE;
        break;
    }
    // The rest is well formed (see MarkOf). A second mark right after the
    // first is a character.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes.sliced(MarkLength(mark)));
}

QString DecodeTextStart(QByteArrayView bytes)
{
    const Mark mark = MarkAtStart(bytes);
    const qsizetype markLength = MarkLength(mark);
    qsizetype keep = bytes.size();
    const auto* b = reinterpret_cast<const uchar*>(bytes.data());
    if (mark == Mark::Utf8) {
        // A sequence that begins in the last three bytes and needs more.
        for (qsizetype back = 1; back <= 3 && keep - back >= markLength; ++back) {
            const uchar lead = b[keep - back];
            if ((lead & 0xC0) == 0x80)
                continue;
            const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > back)
                keep -= back;
            break;
        }
    } else if (mark != Mark::None) {
        // Half a unit, and the first half of a surrogate pair.
        keep -= (keep - markLength) % 2;
        if (keep - markLength >= 2) {
            const uchar high = mark == Mark::Utf16LE ? b[keep - 1] : b[keep - 2];
            if (high >= 0xD8 && high <= 0xDB)
                keep -= 2;
        }
    }
    const QByteArrayView whole = bytes.first(keep);
    return MarkOf(whole) == Mark::None ? FromCp1250(bytes) : DecodeText(whole);
}

QByteArray FileBytes(QStringView text)
{
    QByteArray bytes = ToCp1250(text);
    if (MarkOf(bytes) == Mark::None)
        return bytes;
    // These bytes would read back as UTF-8 or UTF-16: the characters they
    // stand for go in UTF-8 after a UTF-8 mark, which reads back as them.
    return QByteArray("\xEF\xBB\xBF") + FromCp1250(bytes).toUtf8();
}

namespace {

// Reads at most `maxBytes` bytes of a plain file, and whether more follow.
std::optional<FileStart> ReadStart(PlainFile& file, qsizetype maxBytes)
{
    maxBytes = std::max<qsizetype>(maxBytes, 0);
    // Straight into the bytes, with room for one more byte than the file
    // had when it was opened (up to one past the bound), so that its end
    // shows without a second read when it has not grown.
    const qsizetype room = std::min(std::max<qsizetype>(file.sizeHint(), 0), maxBytes) + 1;
    QByteArray bytes(room, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(std::min(2 * bytes.size(), maxBytes + 1));
        const qsizetype got = file.read(bytes.data() + used, bytes.size() - used);
        if (got < 0)
            return std::nullopt;
        used += got;
        if (used < bytes.size() || used > maxBytes)
            break;
    }
    FileStart start;
    start.cut = used > maxBytes;
    bytes.truncate(std::min(used, maxBytes));
    start.bytes = std::move(bytes);
    return start;
}

} // namespace

std::optional<QByteArray> ReadFileBytes(const QString& path, qsizetype maxBytes)
{
    PlainFile file(path);
    // A file bigger than the bound is not read at all.
    if (!file.ok() || file.sizeHint() > maxBytes)
        return std::nullopt;
    std::optional<FileStart> start = ReadStart(file, maxBytes);
    if (!start || start->cut)
        return std::nullopt;
    return std::move(start->bytes);
}

std::optional<FileStart> ReadFileStart(const QString& path, qsizetype maxBytes)
{
    PlainFile file(path);
    if (!file.ok())
        return std::nullopt;
    return ReadStart(file, maxBytes);
}

std::optional<QString> ReadText(const QString& path, qsizetype maxBytes)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    return DecodeText(*bytes);
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    LineSpans<char16_t> spans(text.utf16(), text.size());
    for (LineSpans<char16_t>::Line line{}; spans.next(line);)
        lines.append(QStringView(line.chars, line.size).toString());
    return lines;
}

QStringList TextLines(QByteArrayView bytes)
{
    const ByteTable& table = Cp1250Table();
    if (MarkOf(bytes) != Mark::None || !table.whole)
        return SplitLines(DecodeText(bytes));
    return Cp1250Lines(bytes, table);
}

std::optional<QStringList> ReadLines(const QString& path, qsizetype maxBytes)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    return TextLines(*bytes);
}

QByteArray LinesFileBytes(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return FileBytes(text);
}

bool WriteLines(const QString& path, const QStringList& lines, qsizetype maxBytes, QString* error)
{
    return SaveBytes(path, LinesFileBytes(lines), maxBytes, error);
}

bool WriteText(const QString& path, QStringView text, qsizetype maxBytes, QString* error)
{
    return SaveBytes(path, FileBytes(text), maxBytes, error);
}

namespace {

// The item reader's rules, over the characters of a text or the bytes of a
// code page 1250 text: every character they look for is ASCII, and the code
// page's bytes above 0x7F stand for characters above 0x7F, so both give the
// same items at the same places.
template <typename Char>
struct ItemScan {
    const Char* text;
    qsizetype size;

    static bool isBlank(Char c) { return c == Char(' ') || c == Char('\t'); }
    static bool isLineEnd(Char c) { return c == Char('\r') || c == Char('\n'); }

    bool atEnd(qsizetype pos) const
    {
        for (qsizetype i = pos; i < size; ++i) {
            if (!isBlank(text[i]) && !isLineEnd(text[i]))
                return false;
        }
        return true;
    }

    // The position of the first comma or line end from i on, or the end.
    qsizetype delimiterFrom(qsizetype i) const
    {
        if constexpr (sizeof(Char) == 1) {
            // Eight bytes at a time, while none of them is one of the three.
            constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
            const auto holds = [](std::uint64_t block, char c) {
                const std::uint64_t x = block ^ (kOnes * uchar(c));
                return (x - kOnes) & ~x & kHighs;
            };
            while (i + 8 <= size) {
                std::uint64_t block;
                std::memcpy(&block, text + i, 8);
                if (holds(block, ',') | holds(block, '\r') | holds(block, '\n'))
                    break;
                i += 8;
            }
        }
        while (i < size && text[i] != Char(',') && !isLineEnd(text[i]))
            ++i;
        return i;
    }

    // Reads the item at `pos`: leading blanks skipped, a quoted item to its
    // closing quote (what follows it up to the delimiter skipped), a plain
    // item up to the delimiter without its trailing blanks; then one comma
    // or one line end consumed.
    ItemReader::Span next(qsizetype& pos, bool& quoted) const
    {
        while (pos < size && isBlank(text[pos]))
            ++pos;
        ItemReader::Span item;
        quoted = pos < size && text[pos] == Char('"');
        if (quoted) {
            item.start = pos + 1;
            qsizetype close = item.start;
            while (close < size && text[close] != Char('"'))
                ++close;
            item.size = close - item.start;
            pos = delimiterFrom(qMin(close + 1, size));
        } else {
            item.start = pos;
            pos = delimiterFrom(pos);
            qsizetype end = pos;
            while (end > item.start && isBlank(text[end - 1]))
                --end;
            item.size = end - item.start;
        }
        if (pos < size) {
            if (text[pos] == Char(',')) {
                ++pos;
            } else if (text[pos] == Char('\r')) {
                ++pos;
                if (pos < size && text[pos] == Char('\n'))
                    ++pos;
            } else if (text[pos] == Char('\n')) {
                ++pos;
            }
        }
        return item;
    }
};

ItemScan<char> ScanOf(const QByteArray& bytes)
{
    return {bytes.constData(), bytes.size()};
}

ItemScan<char16_t> ScanOf(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.constData()), text.size()};
}

} // namespace

ItemReader::ItemReader(QString text)
    : m_text(std::move(text))
{
}

ItemReader ItemReader::fromBytes(QByteArray bytes)
{
    if (MarkOf(bytes) != Mark::None || !Cp1250Table().whole)
        return ItemReader(DecodeText(bytes));
    ItemReader reader{QString()};
    reader.m_bytes = std::move(bytes);
    reader.m_isBytes = true;
    return reader;
}

std::optional<ItemReader> ItemReader::open(const QString& path, qsizetype maxBytes)
{
    std::optional<QByteArray> bytes = ReadFileBytes(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    return fromBytes(std::move(*bytes));
}

bool ItemReader::atEnd() const
{
    return m_isBytes ? ScanOf(m_bytes).atEnd(m_pos) : ScanOf(m_text).atEnd(m_pos);
}

ItemReader::Span ItemReader::nextSpan()
{
    return m_isBytes ? ScanOf(m_bytes).next(m_pos, m_lastQuoted) : ScanOf(m_text).next(m_pos, m_lastQuoted);
}

QString ItemReader::next()
{
    return textOf(nextSpan());
}

QString ItemReader::textOf(Span item) const
{
    if (!m_isBytes)
        return m_text.sliced(item.start, item.size);
    return DecodeCp1250(m_bytes.constData() + item.start, item.size, Cp1250Table());
}

void MakeWritable(const QString& path)
{
    if (QFile::exists(path))
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}
