#include "common/textfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <functional>
#include <random>
#include <type_traits>
#include <vector>

#include "common/filesizes.h"
#include "common/linespans.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/flushfault.h"
#include "tests/support/hugefile.h"
#include "tests/support/namedpipe.h"

namespace {

// The bound of the readers in these tests: that of the largest kind.
constexpr qsizetype kBound = filesize::kKey;

QByteArray ReadRaw(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList ReadAllItems(ItemReader& reader)
{
    QStringList items;
    // Guards against a reader that never reaches its end.
    for (int i = 0; i < 100 && !reader.atEnd(); ++i)
        items.append(reader.next());
    return items;
}

TEST(Cp1250, EncodesAndDecodesHungarianLetters)
{
    const QString letters = QStringLiteral(u"őŐűŰáéíóöüú");
    const QByteArray bytes = ToCp1250(letters);
    EXPECT_EQ(bytes, QByteArray("\xF5\xD5\xFB\xDB\xE1\xE9\xED\xF3\xF6\xFC\xFA"));
    EXPECT_EQ(FromCp1250(bytes), letters);
    EXPECT_EQ(ToCp1250(u"€Š"), QByteArray("\x80\x8A"));
}

// The reader decodes the code page from a table of its 256 characters; the
// table must give what the code page's own decoder gives, byte for byte.
TEST(Cp1250, DecodesAsTheCodePageDecoderDoes)
{
    const auto decoded = [](const QByteArray& bytes) {
        QStringDecoder decoder("windows-1250");
        return QString(decoder(bytes));
    };
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    ASSERT_EQ(FromCp1250(all), decoded(all));
    // The five bytes the code page leaves undefined.
    EXPECT_EQ(FromCp1250("\x81\x83\x88\x90\x98"), QStringView(u"\u0081\u0083\u0088\u0090\u0098"));

    std::mt19937 random(1250);
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes(qsizetype(random() % 80), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random() % 3 == 0 ? random() % 128 : 128 + random() % 128);
        ASSERT_EQ(FromCp1250(bytes), decoded(bytes)) << bytes.toHex().constData();
    }
}

TEST(Cp1250, CharacterWithoutAByteBecomesSubstitute)
{
    EXPECT_EQ(ToCp1250(u"a中b"), QByteArray("a\x1A" "b"));
}

// Saved rows keep their columns only when every character gives one byte, the
// invisible ones and broken surrogates included.
TEST(Cp1250, EveryCharacterGivesExactlyOneByte)
{
    struct Case {
        const char16_t* text;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {u"12345\u200BH*", QByteArray("12345\x1AH*")},                  // zero-width space
        {u"a\u200Eb\u200Fc", QByteArray("a\x1A" "b\x1A" "c")},          // direction marks
        {u"\u202Aő\u202E", QByteArray("\x1A\xF5\x1A")},                // embedding and override
        {u"\u2060a\u206F", QByteArray("\x1A" "a\x1A")},                 // word joiner .. U+206F
        {u"\uFEFF12", QByteArray("\x1A" "12")},                          // byte order mark
        {u"a\uFE0Fb", QByteArray("a\x1A" "b")},                          // variation selector
        {u"a\U000E0100b", QByteArray("a\x1A" "b")},                      // one, as a surrogate pair
        {u"a\U0001F600b", QByteArray("a\x1A" "b")},
        {u"ab\xD800", QByteArray("ab\x1A")},                             // lone surrogate at the end
        {u"a\xD800" u"b\xDC00" u"c", QByteArray("a\x1A" "b\x1A" "c")},    // lone surrogates inside
        {u"\xDC00\xD800", QByteArray("\x1A\x1A")},                       // a pair the wrong way round
        {u"\xD800\u200Bé", QByteArray("\x1A\x1A\xE9")},
        {u"a\u00ADb", QByteArray("a\xAD" "b")},                          // the soft hyphen has a byte
    };
    for (const Case& c : cases) {
        const QString text = QStringView(c.text).toString();  // fromUtf16 would drop a leading BOM
        EXPECT_EQ(ToCp1250(text), c.bytes) << text.toUtf8().toPercentEncoding().toStdString();
    }
}

TEST(Cp1250, RoundTripThroughAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("betuk.txt"));
    const QStringList lines = {QStringLiteral(u"őŐűŰáéíóöüú"), QString(), QStringLiteral(u"Kötéstiltás, 12")};

    QString error;
    ASSERT_TRUE(WriteLines(path, lines, kBound, &error)) << error.toStdString();
    EXPECT_EQ(ReadRaw(path), QByteArray("\xF5\xD5\xFB\xDB\xE1\xE9\xED\xF3\xF6\xFC\xFA\r\n"
                                        "\r\n"
                                        "K\xF6t\xE9stilt\xE1s, 12\r\n"));
    const std::optional<QStringList> back = ReadLines(path, kBound);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, lines);
}

TEST(SplitLines, LineEnds)
{
    struct Case {
        const char16_t* text;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {u"", {}},
        {u"a", {"a"}},
        {u"a\r\nb\r\n", {"a", "b"}},
        {u"a\rb\r", {"a", "b"}},
        {u"a\nb\n", {"a", "b"}},
        {u"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {u"a\n\rb", {"a", "", "b"}},
        {u"a\r\r\nb", {"a", "", "b"}},
        {u"\r\n", {""}},
        {u"\r\n\r\n", {"", ""}},
        {u"a\r\n\r\nb", {"a", "", "b"}},
        {u" a \t\r\n", {" a \t"}},
    };
    // After each line the rest of the text begins past its line end, and
    // holds the lines still to come; after the last it is empty, whether or
    // not the last line has a line end. The same over code page bytes.
    const auto checkRest = [](const auto* text, qsizetype size, const QStringList& expected) {
        using Char = std::remove_cv_t<std::remove_pointer_t<decltype(text)>>;
        LineSpans<Char> spans(text, size);
        typename LineSpans<Char>::Line line{};
        while (spans.next(line)) {
            ASSERT_LE(spans.at(), size) << "line " << line.number;
            const QString rest = sizeof(Char) == 1
                                     ? QString::fromLatin1(reinterpret_cast<const char*>(text) + spans.at(),
                                                           size - spans.at())
                                     : QString::fromUtf16(reinterpret_cast<const char16_t*>(text) + spans.at(),
                                                          size - spans.at());
            EXPECT_EQ(SplitLines(rest), expected.mid(line.number)) << "line " << line.number;
        }
        EXPECT_EQ(spans.at(), size);
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE("text: " + text.toUtf8().toPercentEncoding().toStdString());
        EXPECT_EQ(SplitLines(c.text), c.expected);
        checkRest(c.text, text.size(), c.expected);
        const QByteArray bytes = text.toLatin1();
        checkRest(bytes.constData(), bytes.size(), c.expected);
    }
}

// Lines are cut straight from a file's bytes: the same lines as splitting
// the text that the code page's decoder makes of the whole file.
TEST(TextLines, SameLinesAsSplittingTheDecodedText)
{
    const auto oldLines = [](const QByteArray& bytes) {
        QStringDecoder decoder("windows-1250");
        return SplitLines(QString(decoder(bytes)));
    };
    static const char kPieces[] = {'\r', '\n', 'a', ' ', '\x8A', '\xF5', '\0', '*'};
    std::mt19937 random(20240611);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(qsizetype(random() % 40), Qt::Uninitialized);
        for (char& b : bytes)
            b = random() % 2 ? kPieces[random() % sizeof kPieces] : char(random() % 256);
        if (!bytes.isEmpty() && (bytes[0] == '\xEF' || bytes[0] == '\xFF' || bytes[0] == '\xFE'))
            bytes[0] = 'x';  // no byte-order mark
        ASSERT_EQ(TextLines(bytes), oldLines(bytes)) << bytes.toHex().constData();
    }
}

TEST(ReadLines, ReadsCp1250WithAnyLineEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ajanlat.txt"));
    WriteRaw(path, QByteArray("12345 1  1.85\r\n\xD5sz\rv\xE9ge\nutols\xF3"));
    const std::optional<QStringList> lines = ReadLines(path, kBound);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, QStringList({"12345 1  1.85", QStringLiteral(u"Ősz"), QStringLiteral(u"vége"),
                                   QStringLiteral(u"utolsó")}));
}

TEST(ReadLines, MissingFileOrFolderGivesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(ReadLines(dir.filePath(QStringLiteral("nincs.txt")), kBound).has_value());
    EXPECT_FALSE(ReadLines(dir.path(), kBound).has_value());

    const QString empty = dir.filePath(QStringLiteral("ures.txt"));
    WriteRaw(empty, {});
    const std::optional<QStringList> lines = ReadLines(empty, kBound);
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(lines->isEmpty());
}

// The text of a file's bytes by its byte-order mark: a mark counts when the
// rest of the file is well-formed text in its encoding; any other file is
// code page 1250, its first bytes included.
TEST(DecodeText, TheByteOrderMarkSaysTheEncoding)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    const std::vector<Case> cases = {
        {"no mark: code page 1250", QByteArray("\"10\",\xD5sz\r\n"), QStringLiteral(u"\"10\",Ősz\r\n")},
        {"UTF-8", QByteArray("\xEF\xBB\xBF\"10\",\xC5\x90sz \xE2\x82\xAC\r\n"), QStringLiteral(u"\"10\",Ősz €\r\n")},
        {"UTF-8 of ASCII only", QByteArray("\xEF\xBB\xBF" "10001 H*\r\n"), QStringLiteral(u"10001 H*\r\n")},
        {"UTF-16 little endian", QByteArray("\xFF\xFE\"\0" "1\0" "0\0\"\0,\0\x50\x01s\0z\0\xAC\x20\r\0\n\0", 24),
         QStringLiteral(u"\"10\",Ősz€\r\n")},
        {"UTF-16 big endian", QByteArray("\xFE\xFF\0\"\0" "1\0" "0\0\"\0,\x01\x50\0s\0z\x20\xAC\0\r\0\n", 24),
         QStringLiteral(u"\"10\",Ősz€\r\n")},
        {"UTF-16 with a surrogate pair and a 16-bit c with caron", QByteArray("\xFF\xFE\x3D\xD8\x00\xDE\x0D\x01", 8),
         QStringLiteral(u"\U0001F600č")},
        {"a mark alone", QByteArray("\xEF\xBB\xBF"), QString()},
        {"a UTF-16 mark alone", QByteArray("\xFF\xFE"), QString()},
        {"a second mark is a character", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a"), QStringLiteral(u"\uFEFFa")},
        {"UTF-8 cut short", QByteArray("\xEF\xBB\xBF" "a\xC5"), QStringLiteral(u"ď»żaĹ")},
        {"UTF-8 not well formed", QByteArray("\xEF\xBB\xBF" "a\xFF" "b"), QStringLiteral(u"ď»ża˙b")},
        {"code page 1250 after the bytes of a UTF-8 mark", QByteArray("\xEF\xBB\xBF" "\xD5sz\r\n"), QStringLiteral(u"ď»żŐsz\r\n")},
        {"UTF-16 with an odd byte at the end", QByteArray("\xFF\xFE" "a\0b", 5), QStringLiteral(u"˙ţa\0b")},
        {"UTF-16 with one byte after the mark", QByteArray("\xFE\xFF" "a"), QStringLiteral(u"ţ˙a")},
        {"UTF-16 with a lone surrogate", QByteArray("\xFF\xFE" "a\0\x00\xD8" "b\0", 8), QStringLiteral(u"˙ţa\0\0Řb\0")},
        {"UTF-16 with its halves swapped", QByteArray("\xFF\xFE\x00\xDE\x3D\xD8", 6), QStringLiteral(u"˙ţ\0Ţ=Ř")},
        // Code page 1250 lines after the bytes of a UTF-16 mark: whole
        // 16-bit units, but their line ends are bytes side by side.
        {"CR LF bytes after FF FE", QByteArray("\xFF\xFE" "ab\r\n"), QStringLiteral(u"˙ţab\r\n")},
        {"CR LF bytes after FE FF, across two units", QByteArray("\xFE\xFF" "a\r\nb"), QStringLiteral(u"ţ˙a\r\nb")},
        {"part of a mark is code page 1250", QByteArray("\xEF\xBB" "a"), QStringLiteral(u"ď»a")},
        {"a mark that does not begin the file", QByteArray("a\xEF\xBB\xBF"), QStringLiteral(u"aď»ż")},
        {"one byte", QByteArray("\xFF"), QStringLiteral(u"˙")},
        {"empty", QByteArray(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeText(c.bytes), c.text) << c.what;
}

// Every file written reads back as it was written, whatever its first
// characters: written in code page 1250 unless those bytes would read as
// UTF-8 or UTF-16, then in UTF-8 after a UTF-8 mark.
TEST(WriteLines, EveryFileReadsBackAsItWasWritten)
{
    struct Case {
        const char* what;
        QStringList lines;
        QByteArray bytes;  // as written
    };
    const std::vector<Case> cases = {
        {"a first row beginning with FE FF", {QStringLiteral(u"ţ˙12345 H Győr 1.85*01"), "23456 V*02"},
         QByteArray("\xFE\xFF" "12345 H Gy\xF5r 1.85*01\r\n23456 V*02\r\n")},
        {"a first row beginning with FF FE", {QStringLiteral(u"˙ţab"), "cd"}, QByteArray("\xFF\xFE" "ab\r\ncd\r\n")},
        {"FF FE and an even count of bytes", {QStringLiteral(u"˙ţa")}, QByteArray("\xFF\xFE" "a\r\n")},
        {"the bytes of a UTF-8 mark before code page 1250", {QStringLiteral(u"ď»żŐsz")},
         QByteArray("\xEF\xBB\xBF\xD5sz\r\n")},
        {"the bytes of a UTF-8 mark before ASCII", {QStringLiteral(u"ď»ż10001 H*"), "2"},
         QByteArray("\xEF\xBB\xBF" "\xC4\x8F\xC2\xBB\xC5\xBC" "10001 H*\r\n2\r\n")},
        {"a mark's bytes alone", {QStringLiteral(u"ď»ż")}, QByteArray("\xEF\xBB\xBF" "\xC4\x8F\xC2\xBB\xC5\xBC\r\n")},
        {"the bytes of a UTF-8 mark before a text that is UTF-8 too", {QStringLiteral(u"ď»żĹ\u0090")},
         QByteArray("\xEF\xBB\xBF" "\xC4\x8F\xC2\xBB\xC5\xBC\xC4\xB9\xC2\x90\r\n")},
        {"a mark's characters further on", {"a", QStringLiteral(u"ď»ż")}, QByteArray("a\r\n\xEF\xBB\xBF\r\n")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("varmolaweb.txt"));
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteLines(path, c.lines, kBound)) << c.what;
        EXPECT_EQ(ReadRaw(path), c.bytes) << c.what;
        EXPECT_EQ(LinesFileBytes(c.lines), c.bytes) << c.what;
        EXPECT_EQ(ReadLines(path, kBound), c.lines) << c.what;
        EXPECT_EQ(ReadText(path, kBound), c.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")) << c.what;
        std::optional<ItemReader> items = ItemReader::open(path, kBound);
        ASSERT_TRUE(items.has_value()) << c.what;
        EXPECT_EQ(ReadAllItems(*items), c.lines) << c.what;
        // Written again as read, the same bytes.
        ASSERT_TRUE(WriteLines(path, *ReadLines(path, kBound), kBound)) << c.what;
        EXPECT_EQ(ReadRaw(path), c.bytes) << c.what;
    }
    // A text written as it is reads back too.
    ASSERT_TRUE(WriteText(path, u"˙ţ1,2", kBound));
    EXPECT_EQ(ReadText(path, kBound), QStringLiteral(u"˙ţ1,2"));
}

// The first bytes of a file, cut anywhere, decode as the whole file does,
// less a character the cut split.
TEST(DecodeTextStart, LeavesOutACharacterSplitAtTheEnd)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    const std::vector<Case> cases = {
        {"code page 1250", QByteArray("\xD5sz"), QStringLiteral(u"Ősz")},
        {"UTF-8 whole", QByteArray("\xEF\xBB\xBF" "a\xC5\x90"), QStringLiteral(u"aŐ")},
        {"UTF-8 cut in a two-byte character", QByteArray("\xEF\xBB\xBF" "a\xC5"), QStringLiteral(u"a")},
        {"UTF-8 cut in a three-byte character", QByteArray("\xEF\xBB\xBF" "a\xE2\x82"), QStringLiteral(u"a")},
        {"UTF-8 cut in a four-byte character", QByteArray("\xEF\xBB\xBF" "a\xF0\x9F\x98"), QStringLiteral(u"a")},
        {"UTF-8 not well formed before the cut", QByteArray("\xEF\xBB\xBF" "\xFF" "a\xC5"), QStringLiteral(u"ď»ż˙aĹ")},
        {"UTF-16 cut in a unit", QByteArray("\xFF\xFE" "a\0b", 5), QStringLiteral(u"a")},
        {"UTF-16 cut in a surrogate pair", QByteArray("\xFF\xFE" "a\0\x3D\xD8", 6), QStringLiteral(u"a")},
        {"UTF-16 big endian cut in a surrogate pair", QByteArray("\xFE\xFF\0a\xD8\x3D\xDE", 7), QStringLiteral(u"a")},
        {"a mark alone", QByteArray("\xEF\xBB\xBF"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeTextStart(c.bytes), c.text) << c.what;
}

// Every reader of the shared reader takes the mark: lines, items and the
// whole text; the text written back is code page 1250 again.
TEST(ReadLines, AFileWithAByteOrderMarkIsReadInItsEncoding)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QStringList lines = {QStringLiteral(u"\"10\",\"Ősz, tél\""), QStringLiteral(u"ű €")};
    const std::vector<Case> cases = {
        {"code page 1250", QByteArray("\"10\",\"\xD5sz, t\xE9l\"\r\n\xFB \x80\r\n")},
        {"UTF-8", QByteArray("\xEF\xBB\xBF\"10\",\"\xC5\x90sz, t\xC3\xA9l\"\r\n\xC5\xB1 \xE2\x82\xAC\r\n")},
        {"UTF-16 little endian", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(lines.join(u'\n').utf16()),
                                                                        lines.join(u'\n').size() * 2)},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tippek.inf"));
    for (const Case& c : cases) {
        WriteRaw(path, c.bytes);
        EXPECT_EQ(ReadLines(path, kBound), lines) << c.what;
        EXPECT_EQ(ReadText(path, kBound), DecodeText(c.bytes)) << c.what;
        std::optional<ItemReader> items = ItemReader::open(path, kBound);
        ASSERT_TRUE(items.has_value()) << c.what;
        EXPECT_EQ(ReadAllItems(*items), QStringList({"10", QStringLiteral(u"Ősz, tél"), QStringLiteral(u"ű €")})) << c.what;

        ASSERT_TRUE(WriteLines(path, *ReadLines(path, kBound), kBound));
        EXPECT_EQ(ReadRaw(path), QByteArray("\"10\",\"\xD5sz, t\xE9l\"\r\n\xFB \x80\r\n")) << c.what;
    }
    // What code page 1250 cannot write becomes 0x1A.
    WriteRaw(path, QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\xC5\x90\r\n"));
    ASSERT_TRUE(WriteLines(path, *ReadLines(path, kBound), kBound));
    EXPECT_EQ(ReadRaw(path), QByteArray("\x1A\xD5\r\n"));
}

// Only a plain file, or a link to one, is read: a named pipe, a folder, a
// device or a link to one of them cannot be read, and no reader waits for a
// writer on a pipe.
TEST(ReadFileBytes, ReadsOnlyPlainFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("kulcs.txt"));
    WriteRaw(plain, QByteArray("10001 H*\r\n"));
    const QString pipePath = dir.filePath(QStringLiteral("cso.txt"));
    const NamedPipe pipe(pipePath);
    ASSERT_TRUE(pipe.ok());
    const QString toPlain = dir.filePath(QStringLiteral("link.txt"));
    const QString toPipe = dir.filePath(QStringLiteral("link-cso.txt"));
    const QString dangling = dir.filePath(QStringLiteral("link-nincs.txt"));
    ASSERT_TRUE(QFile::link(plain, toPlain));
    ASSERT_TRUE(QFile::link(pipePath, toPipe));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nincs.txt")), dangling));

    EXPECT_EQ(ReadFileBytes(plain, kBound), QByteArray("10001 H*\r\n"));
    EXPECT_EQ(ReadFileBytes(toPlain, kBound), QByteArray("10001 H*\r\n"));
    EXPECT_EQ(ReadLines(toPlain, kBound), QStringList({"10001 H*"}));
    for (const QString& path : {pipePath, toPipe, dangling, dir.path(), QStringLiteral("/dev/null"), QString()}) {
        const bool alone = pipe.returnsAlone([&] {
            EXPECT_FALSE(ReadFileBytes(path, kBound).has_value()) << path.toStdString();
            EXPECT_FALSE(ReadText(path, kBound).has_value()) << path.toStdString();
            EXPECT_FALSE(ReadLines(path, kBound).has_value()) << path.toStdString();
            EXPECT_FALSE(ItemReader::open(path, kBound).has_value()) << path.toStdString();
        });
        EXPECT_TRUE(alone) << "a reader waited on " << path.toStdString();
    }
}

// A file bigger than a reader's bound counts as a file that cannot be read,
// and is not read: neither the time nor the memory of its bytes is spent.
TEST(ReadFileBytes, AFileOverTheBoundCannotBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("filenev.txt"));
    const QByteArray line("C:\\Kulcsok\\k1.txt\r\n");  // 19 bytes
    WriteRaw(path, line);
    for (const qsizetype bound : {qsizetype(19), qsizetype(100)}) {
        EXPECT_EQ(ReadFileBytes(path, bound), line) << bound;
        EXPECT_EQ(ReadLines(path, bound), QStringList{"C:\\Kulcsok\\k1.txt"}) << bound;
    }
    EXPECT_FALSE(ReadFileBytes(path, 18).has_value());
    EXPECT_FALSE(ReadText(path, 18).has_value());
    EXPECT_FALSE(ReadLines(path, 18).has_value());
    EXPECT_FALSE(ItemReader::open(path, 18).has_value());

    const QString huge = dir.filePath(QStringLiteral("tippek.inf"));
    ASSERT_TRUE(MakeHugeFile(huge));
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_FALSE(ReadFileBytes(huge, filesize::kKey).has_value());
    EXPECT_FALSE(ReadLines(huge, filesize::kDescriptions).has_value());
    EXPECT_FALSE(ItemReader::open(huge, filesize::kKey).has_value());
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
}

// Of a file of any size, its first bytes: all of a small file, the bound's
// worth of a bigger one, which says it goes on.
TEST(ReadFileStart, TakesTheFirstBytesOfAFileOfAnySize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString small = dir.filePath(QStringLiteral("zevir.tes"));
    WriteRaw(small, QByteArray("Els\xF5 sor\r\n"));
    for (const qsizetype bound : {qsizetype(11), qsizetype(4096)}) {
        const std::optional<FileStart> start = ReadFileStart(small, bound);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(start->bytes, QByteArray("Els\xF5 sor\r\n"));
        EXPECT_FALSE(start->cut);
    }
    const std::optional<FileStart> part = ReadFileStart(small, 6);
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->bytes, QByteArray("Els\xF5 s"));
    EXPECT_TRUE(part->cut);

    const QString huge = dir.filePath(QStringLiteral("nagy.tes"));
    ASSERT_TRUE(MakeHugeFile(huge));
    const std::optional<FileStart> start = ReadFileStart(huge, filesize::kHelpShown);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->bytes, QByteArray(filesize::kHelpShown, '\0'));
    EXPECT_TRUE(start->cut);

    EXPECT_FALSE(ReadFileStart(dir.filePath(QStringLiteral("nincs.tes")), 10).has_value());
    EXPECT_FALSE(ReadFileStart(dir.path(), 10).has_value());
}

TEST(WriteLines, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("vkulcs.txt"));
    WriteRaw(path, QByteArray("old content that is longer than the new one\r\n"));
    ASSERT_TRUE(WriteLines(path, {"1", "2"}, kBound));
    EXPECT_EQ(ReadRaw(path), QByteArray("1\r\n2\r\n"));
    ASSERT_TRUE(WriteLines(path, {}, kBound));
    EXPECT_EQ(ReadRaw(path), QByteArray());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"vkulcs.txt"}));
}

TEST(WriteLines, FailsInAMissingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("nincs/vkulcs.txt"));
    QString error;
    EXPECT_FALSE(WriteLines(path, {"1"}, kBound, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(WriteText(path, u"1\r\n", kBound));
}

TEST(WriteLines, FailsOnAFolderAndLeavesItAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("mappa"));
    ASSERT_TRUE(QDir().mkdir(target));
    WriteRaw(target + QStringLiteral("/benne.txt"), "x");
    QString error;
    EXPECT_FALSE(WriteLines(target, {"1"}, kBound, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadRaw(target + QStringLiteral("/benne.txt")), QByteArray("x"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"mappa"}));
}

TEST(WriteLines, FailedSaveLeavesTheOldFileWhole)
{
    // A disk that fills up at once, and one that takes the first bytes of a
    // short file and then no more (a short write, not an error, at first).
    struct Case {
        rlim_t limit;
        QStringList lines;
    } cases[] = {
        {4096, QStringList(2000, QString(100, u'x'))},
        {2, QStringList({" 2 ", " 3 "})},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("bealltf.txt"));
        const QByteArray old("10,20,30\r\n");
        WriteRaw(path, old);

        QString error;
        bool saved = true;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.ok());
            saved = WriteLines(path, c.lines, kBound, &error);
        }
        EXPECT_FALSE(saved) << c.limit;
        EXPECT_FALSE(error.isEmpty()) << c.limit;
        EXPECT_EQ(ReadRaw(path), old) << c.limit;
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"bealltf.txt"}));
    }
}

// A save whose flush to the disk fails is a failed save: the old file stays
// whole and nothing is left beside it. A save that went well flushed once.
TEST(WriteLines, AFailedFlushFailsTheSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("eredmeny.txt"));
    const QByteArray old(" 1 \r\n 2 \r\n");
    WriteRaw(path, old);
    {
        const FlushFault fault;
        QString error;
        EXPECT_FALSE(WriteLines(path, {" 3 "}, kBound, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("flush"))) << error.toStdString();
        EXPECT_FALSE(WriteText(path, u" 3 \r\n", kBound));
        EXPECT_EQ(fault.failures(), 2);
    }
    EXPECT_EQ(ReadRaw(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"eredmeny.txt"}));

    // Only the flushes of files in another folder fail.
    QTemporaryDir otherDir;
    ASSERT_TRUE(otherDir.isValid());
    const FlushFault other(otherDir.path());
    ASSERT_TRUE(WriteLines(path, {" 3 "}, kBound));
    EXPECT_EQ(other.failures(), 0);
    EXPECT_GE(other.flushes(), 1);
    EXPECT_EQ(ReadRaw(path), QByteArray(" 3 \r\n"));
}

// A file is saved only when its reader, with the bound of its kind, takes it
// back: a file of more bytes is not written at all, and the old file stays.
// The bound counts the bytes as written, with the line ends and, for a text
// written as UTF-8, its mark.
TEST(WriteLines, AFileOverTheReadersBoundIsNotWritten)
{
    struct Case {
        const char* what;
        std::function<bool(const QString&, qsizetype, QString*)> save;
        QByteArray bytes;  // as written
    };
    const std::vector<Case> cases = {
        {"lines",
         [](const QString& p, qsizetype b, QString* e) { return WriteLines(p, {"12345", QStringLiteral(u"Ősz")}, b, e); },
         QByteArray("12345\r\n\xD5sz\r\n")},
        {"a text", [](const QString& p, qsizetype b, QString* e) { return WriteText(p, u"1,2,\"Ősz\"", b, e); },
         QByteArray("1,2,\"\xD5sz\"")},
        {"lines written as UTF-8",
         [](const QString& p, qsizetype b, QString* e) { return WriteLines(p, {QStringLiteral(u"ď»żab")}, b, e); },
         QByteArray("\xEF\xBB\xBF" "\xC4\x8F\xC2\xBB\xC5\xBC" "ab\r\n")},
    };
    const QByteArray old("old\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype size = c.bytes.size();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("varmolaweb.txt"));
        const QString missing = dir.filePath(QStringLiteral("nincs.txt"));
        WriteRaw(path, old);

        QString error;
        EXPECT_FALSE(c.save(path, size - 1, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::number(size))) << error.toStdString();
        EXPECT_EQ(ReadRaw(path), old);
        EXPECT_FALSE(c.save(missing, size - 1, nullptr));
        EXPECT_FALSE(QFile::exists(missing));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"varmolaweb.txt"}));

        // At the bound the file is written, and a reader with that bound
        // takes it.
        ASSERT_TRUE(c.save(path, size, &error)) << error.toStdString();
        EXPECT_EQ(ReadRaw(path), c.bytes);
        EXPECT_EQ(ReadFileBytes(path, size), c.bytes);
    }
}

TEST(WriteText, WritesTheTextAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("szoveg.txt"));
    ASSERT_TRUE(WriteText(path, u"Ősz\r\nvége", kBound));
    EXPECT_EQ(ReadRaw(path), QByteArray("\xD5sz\r\nv\xE9ge"));
}

TEST(ItemReader, PlainAndQuotedItems)
{
    struct Case {
        const char16_t* text;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {u"", {}},
        {u"\r\n \t\r\n", {}},
        {u"1,2,3\r\n4\r\n", {"1", "2", "3", "4"}},
        {u"1,2,3\r\n4", {"1", "2", "3", "4"}},
        {u"a\nb\n", {"a", "b"}},
        {u"a\rb", {"a", "b"}},
        {u" a , b \r\n", {"a", "b"}},
        {u"1\t,\t2", {"1", "2"}},
        {u"a b,c", {"a b", "c"}},
        {u"a,,b", {"a", "", "b"}},
        {u"a\r\n\r\nb", {"a", "", "b"}},
        {u"\"a,b\",c\r\n", {"a,b", "c"}},
        {u"  \" x y \" , z\r\n", {" x y ", "z"}},
        {u"\"ab\"junk,c", {"ab", "c"}},
        {u"\"ab\"junk\r\nc", {"ab", "c"}},
        {u"\"\",x", {"", "x"}},
        {u"\"two\r\nlines\",x", {"two\r\nlines", "x"}},
        {u"\"unterminated, still", {"unterminated, still"}},
        {u"12.5,3,-1.25\r\nC:\\adat\\vkulcs.txt\r\n", {"12.5", "3", "-1.25", "C:\\adat\\vkulcs.txt"}},
        {u"\"Győr, Pécs\" ,  ő ű \t\r\n\u20AC", {QStringLiteral(u"Győr, Pécs"), QStringLiteral(u"ő ű"), QStringLiteral(u"€")}},
    };
    for (const Case& c : cases) {
        ItemReader reader(QString::fromUtf16(c.text));
        EXPECT_EQ(ReadAllItems(reader), c.expected)
            << "text: " << QString::fromUtf16(c.text).toUtf8().toPercentEncoding().toStdString();
        // A file's reader keeps code page 1250 as its bytes: the same items.
        ItemReader fromFile = ItemReader::fromBytes(ToCp1250(QString::fromUtf16(c.text)));
        EXPECT_EQ(ReadAllItems(fromFile), c.expected)
            << "bytes: " << QString::fromUtf16(c.text).toUtf8().toPercentEncoding().toStdString();
    }
}

TEST(ItemReader, ReadingPastTheEndGivesEmptyItems)
{
    ItemReader reader(QStringLiteral("7\r\n"));
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.next(), u"7");
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.next(), u"");
    EXPECT_TRUE(reader.atEnd());
}

TEST(ItemReader, OpensACp1250File)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tippek.inf"));
    WriteRaw(path, QByteArray("\"\xD5sz, t\xE9l\",2\r\n"));
    std::optional<ItemReader> reader = ItemReader::open(path, kBound);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(ReadAllItems(*reader), QStringList({QStringLiteral(u"Ősz, tél"), "2"}));

    EXPECT_FALSE(ItemReader::open(dir.filePath(QStringLiteral("nincs.inf")), kBound).has_value());
}

} // namespace
