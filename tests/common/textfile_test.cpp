#include "common/textfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <random>
#include <vector>

#include "tests/support/filesizelimit.h"
#include "tests/support/namedpipe.h"

namespace {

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
    ASSERT_TRUE(WriteLines(path, lines, &error)) << error.toStdString();
    EXPECT_EQ(ReadRaw(path), QByteArray("\xF5\xD5\xFB\xDB\xE1\xE9\xED\xF3\xF6\xFC\xFA\r\n"
                                        "\r\n"
                                        "K\xF6t\xE9stilt\xE1s, 12\r\n"));
    const std::optional<QStringList> back = ReadLines(path);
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
    for (const Case& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.expected)
            << "text: " << QString::fromUtf16(c.text).toUtf8().toPercentEncoding().toStdString();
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
    const std::optional<QStringList> lines = ReadLines(path);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, QStringList({"12345 1  1.85", QStringLiteral(u"Ősz"), QStringLiteral(u"vége"),
                                   QStringLiteral(u"utolsó")}));
}

TEST(ReadLines, MissingFileOrFolderGivesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(ReadLines(dir.filePath(QStringLiteral("nincs.txt"))).has_value());
    EXPECT_FALSE(ReadLines(dir.path()).has_value());

    const QString empty = dir.filePath(QStringLiteral("ures.txt"));
    WriteRaw(empty, {});
    const std::optional<QStringList> lines = ReadLines(empty);
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(lines->isEmpty());
}

// The text of a file's bytes by its byte-order mark.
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
        {"UTF-16 little endian", QByteArray("\xFF\xFE\"\0" "1\0" "0\0\"\0,\0\x50\x01s\0z\0\xAC\x20\r\0\n\0", 24),
         QStringLiteral(u"\"10\",Ősz€\r\n")},
        {"UTF-16 big endian", QByteArray("\xFE\xFF\0\"\0" "1\0" "0\0\"\0,\x01\x50\0s\0z\x20\xAC\0\r\0\n", 24),
         QStringLiteral(u"\"10\",Ősz€\r\n")},
        {"a mark alone", QByteArray("\xEF\xBB\xBF"), QString()},
        {"a UTF-16 mark alone", QByteArray("\xFF\xFE"), QString()},
        {"a second mark is a character", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a"), QStringLiteral(u"\uFEFFa")},
        {"UTF-8 cut short", QByteArray("\xEF\xBB\xBF" "a\xC5"), QStringLiteral(u"a\uFFFD")},
        {"UTF-8 not well formed", QByteArray("\xEF\xBB\xBF" "a\xFF" "b"), QStringLiteral(u"a\uFFFDb")},
        {"UTF-16 with an odd byte at the end", QByteArray("\xFF\xFE" "a\0b", 5), QStringLiteral(u"a\uFFFD")},
        {"UTF-16 with one byte after the mark", QByteArray("\xFE\xFF" "a"), QStringLiteral(u"\uFFFD")},
        {"part of a mark is code page 1250", QByteArray("\xEF\xBB" "a"), QStringLiteral(u"ď»a")},
        {"a mark that does not begin the file", QByteArray("a\xEF\xBB\xBF"), QStringLiteral(u"aď»ż")},
        {"one byte", QByteArray("\xFF"), QStringLiteral(u"˙")},
        {"empty", QByteArray(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeText(c.bytes), c.text) << c.what;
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
        EXPECT_EQ(ReadLines(path), lines) << c.what;
        EXPECT_EQ(ReadText(path), DecodeText(c.bytes)) << c.what;
        std::optional<ItemReader> items = ItemReader::open(path);
        ASSERT_TRUE(items.has_value()) << c.what;
        EXPECT_EQ(ReadAllItems(*items), QStringList({"10", QStringLiteral(u"Ősz, tél"), QStringLiteral(u"ű €")})) << c.what;

        ASSERT_TRUE(WriteLines(path, *ReadLines(path)));
        EXPECT_EQ(ReadRaw(path), QByteArray("\"10\",\"\xD5sz, t\xE9l\"\r\n\xFB \x80\r\n")) << c.what;
    }
    // What code page 1250 cannot write becomes 0x1A.
    WriteRaw(path, QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\xC5\x90\r\n"));
    ASSERT_TRUE(WriteLines(path, *ReadLines(path)));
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

    EXPECT_EQ(ReadFileBytes(plain), QByteArray("10001 H*\r\n"));
    EXPECT_EQ(ReadFileBytes(toPlain), QByteArray("10001 H*\r\n"));
    EXPECT_EQ(ReadLines(toPlain), QStringList({"10001 H*"}));
    for (const QString& path : {pipePath, toPipe, dangling, dir.path(), QStringLiteral("/dev/null"), QString()}) {
        const bool alone = pipe.returnsAlone([&] {
            EXPECT_FALSE(ReadFileBytes(path).has_value()) << path.toStdString();
            EXPECT_FALSE(ReadText(path).has_value()) << path.toStdString();
            EXPECT_FALSE(ReadLines(path).has_value()) << path.toStdString();
            EXPECT_FALSE(ItemReader::open(path).has_value()) << path.toStdString();
        });
        EXPECT_TRUE(alone) << "a reader waited on " << path.toStdString();
    }
}

TEST(WriteLines, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("vkulcs.txt"));
    WriteRaw(path, QByteArray("old content that is longer than the new one\r\n"));
    ASSERT_TRUE(WriteLines(path, {"1", "2"}));
    EXPECT_EQ(ReadRaw(path), QByteArray("1\r\n2\r\n"));
    ASSERT_TRUE(WriteLines(path, {}));
    EXPECT_EQ(ReadRaw(path), QByteArray());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"vkulcs.txt"}));
}

TEST(WriteLines, FailsInAMissingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("nincs/vkulcs.txt"));
    QString error;
    EXPECT_FALSE(WriteLines(path, {"1"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(WriteText(path, u"1\r\n"));
}

TEST(WriteLines, FailsOnAFolderAndLeavesItAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("mappa"));
    ASSERT_TRUE(QDir().mkdir(target));
    WriteRaw(target + QStringLiteral("/benne.txt"), "x");
    QString error;
    EXPECT_FALSE(WriteLines(target, {"1"}, &error));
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
            saved = WriteLines(path, c.lines, &error);
        }
        EXPECT_FALSE(saved) << c.limit;
        EXPECT_FALSE(error.isEmpty()) << c.limit;
        EXPECT_EQ(ReadRaw(path), old) << c.limit;
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"bealltf.txt"}));
    }
}

TEST(WriteText, WritesTheTextAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("szoveg.txt"));
    ASSERT_TRUE(WriteText(path, u"Ősz\r\nvége"));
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
    std::optional<ItemReader> reader = ItemReader::open(path);
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(ReadAllItems(*reader), QStringList({QStringLiteral(u"Ősz, tél"), "2"}));

    EXPECT_FALSE(ItemReader::open(dir.filePath(QStringLiteral("nincs.inf"))).has_value());
}

} // namespace
