#include "common/textfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "tests/support/filesizelimit.h"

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

TEST(Cp1250, EncodesAndDecodesHungarianLetters)
{
    const QString letters = QStringLiteral(u"őŐűŰáéíóöüú");
    const QByteArray bytes = ToCp1250(letters);
    EXPECT_EQ(bytes, QByteArray("\xF5\xD5\xFB\xDB\xE1\xE9\xED\xF3\xF6\xFC\xFA"));
    EXPECT_EQ(FromCp1250(bytes), letters);
    EXPECT_EQ(ToCp1250(u"€Š"), QByteArray("\x80\x8A"));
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

QStringList ReadAllItems(ItemReader& reader)
{
    QStringList items;
    // Guards against a reader that never reaches its end.
    for (int i = 0; i < 100 && !reader.atEnd(); ++i)
        items.append(reader.next());
    return items;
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
    };
    for (const Case& c : cases) {
        ItemReader reader(QString::fromUtf16(c.text));
        EXPECT_EQ(ReadAllItems(reader), c.expected)
            << "text: " << QString::fromUtf16(c.text).toUtf8().toPercentEncoding().toStdString();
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
