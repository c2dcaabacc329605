/*
 * Checks how the path of the last key is kept in a one-line file between uses: reading it,
 * splitting it into a folder and a name for a dialog, and writing it. The tests that touch the
 * disk each work in their own temporary folder, which goes away with the test. The raw helpers go
 * round the code under test, so a reader and a writer that were wrong in the same way would still
 * be caught by the bytes.
 */
#include "common/lastkeypath.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/textfile.h"

namespace {

// A file that cannot be opened gives empty bytes. The tests compare the result with bytes that are
// not empty, so a file that was never written fails the comparison.
QByteArray ReadRaw(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The ASSERT macros need a function that returns void, and a failure here leaves the helper only,
// not the calling test. Truncate matters where one file is reused: a shorter text would otherwise
// keep the tail of a longer one.
void WriteRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Writes CR and LF as visible escapes, so a failure message stays on one line and shows which line
// end the case had.
std::string Shown(const QByteArray& bytes) {
    QByteArray s = bytes;
    s.replace("\r", "\\r").replace("\n", "\\n");
    return s.toStdString();
}

TEST(LastKeyPath, ReadTakesTheWholeFirstLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(LastKeyPathFileName());
    struct Case {
        QByteArray bytes;
        QString path;
    } cases[] = {
        {"C:\\Kulcsok\\k1.txt\r\n", QStringLiteral("C:\\Kulcsok\\k1.txt")},
        {"/home/jatek/kulcs.txt\r\n", QStringLiteral("/home/jatek/kulcs.txt")},
        // A comma in a folder name stays in the path; code page 1250 letters.
        {"/home/Gy\xF5r, P\xE9" "cs/k1.txt\r\n", QStringLiteral(u"/home/Győr, Pécs/k1.txt")},
        {"C:\\a,b\\c,d.txt\r\n", QStringLiteral("C:\\a,b\\c,d.txt")},
        // Quotes around it, blanks at its ends.
        {"\"C:\\Kulcsok\\k1.txt\"\r\n", QStringLiteral("C:\\Kulcsok\\k1.txt")},
        {"  \"C:\\Sok kulcs\\k 1.txt\"  \r\n", QStringLiteral("C:\\Sok kulcs\\k 1.txt")},
        {"\t/tmp/k.txt \r\n", QStringLiteral("/tmp/k.txt")},
        {"\"\"\r\n", QString()},
        // Only the first line; other line ends, none at all.
        {"/tmp/a.txt\r\n/tmp/b.txt\r\n", QStringLiteral("/tmp/a.txt")},
        {"/tmp/a.txt\n/tmp/b.txt\n", QStringLiteral("/tmp/a.txt")},
        {"/tmp/a.txt", QStringLiteral("/tmp/a.txt")},
        // Empty: an empty path.
        {"", QString()},
        {"\r\n", QString()},
    };
    for (const Case& c : cases) {
        WriteRaw(file, c.bytes);
        const std::optional<QString> path = ReadLastKeyPath(file);
        // An empty file still gives a value, an empty path; no value means the file could not be
        // read. The ASSERT also guards the dereference below.
        ASSERT_TRUE(path) << Shown(c.bytes);
        EXPECT_EQ(*path, c.path) << Shown(c.bytes);
    }
}

TEST(LastKeyPath, ReadOfAMissingFileGivesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(ReadLastKeyPath(dir.filePath(LastKeyPathFileName())));
    EXPECT_FALSE(ReadLastKeyPath(dir.path()));  // a folder of that name
}

TEST(LastKeyPath, PresetSplitsAtTheLastSeparator) {
    struct Case {
        QString path, folder, name;
    } cases[] = {
        {QStringLiteral("C:\\Kulcsok\\k1.txt"), QStringLiteral("C:\\Kulcsok\\"), QStringLiteral("k1.txt")},
        {QStringLiteral("/home/jatek/kulcsok/k1.txt"), QStringLiteral("/home/jatek/kulcsok/"), QStringLiteral("k1.txt")},
        {QStringLiteral("/k1.txt"), QStringLiteral("/"), QStringLiteral("k1.txt")},
        // Both kinds of separator: the last of either.
        {QStringLiteral("C:\\a/b\\c.txt"), QStringLiteral("C:\\a/b\\"), QStringLiteral("c.txt")},
        {QStringLiteral("/a\\b/c.txt"), QStringLiteral("/a\\b/"), QStringLiteral("c.txt")},
        {QStringLiteral(u"/home/Győr, Pécs/k,1.txt"), QStringLiteral(u"/home/Győr, Pécs/"), QStringLiteral("k,1.txt")},
        // No separator: a name alone, the dialog keeps its folder.
        {QStringLiteral("k1.txt"), QString(), QStringLiteral("k1.txt")},
        {QString(), QString(), QString()},
        // A separator at the end: a folder without a name.
        {QStringLiteral("C:\\Kulcsok\\"), QStringLiteral("C:\\Kulcsok\\"), QString()},
        {QStringLiteral("/home/jatek/"), QStringLiteral("/home/jatek/"), QString()},
    };
    for (const Case& c : cases) {
        // The folder keeps its separator, so folder followed by name gives the path back in each
        // case. In C:\a/b\c.txt the last separator is the seventh character: the folder is those
        // seven, the name c.txt.
        const DialogPreset preset = PresetFromPath(c.path);
        EXPECT_EQ(preset.folder, c.folder) << c.path.toStdString();
        EXPECT_EQ(preset.name, c.name) << c.path.toStdString();
    }
}

TEST(LastKeyPath, WriteRecordsThePathAsOneCodePage1250Line) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(LastKeyPathFileName());
    const QString path = QStringLiteral(u"/home/Győr, Pécs/kulcs ő.txt");
    ASSERT_TRUE(WriteLastKeyPath(file, path));
    // The path is written without quotes, although it holds a comma and blanks, and ends in CR LF.
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
    // and the c of "cs" is one.
    EXPECT_EQ(ReadRaw(file), QByteArray("/home/Gy\xF5r, P\xE9" "cs/kulcs \xF5.txt\r\n"));

    // What the readers make of it.
    EXPECT_EQ(ReadLastKeyPath(file), path);
    const DialogPreset preset = PresetFromPath(*ReadLastKeyPath(file));
    EXPECT_EQ(preset.folder, QStringLiteral(u"/home/Győr, Pécs/"));
    EXPECT_EQ(preset.name, QStringLiteral(u"kulcs ő.txt"));

    // A later save replaces it whole, a shorter path too.
    ASSERT_TRUE(WriteLastKeyPath(file, QStringLiteral("C:\\k.txt")));
    // The first line took 30 bytes and this one takes 10, so writing over the old bytes without
    // cutting the file would leave 20 of them behind.
    EXPECT_EQ(ReadRaw(file), QByteArray("C:\\k.txt\r\n"));
}

TEST(LastKeyPath, WriteReplacesAReadOnlyFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(LastKeyPathFileName());
    WriteRaw(file, "/old/path/k0.txt\r\n");
    // With only read permission left, an ordinary user cannot open the file for writing, so the
    // save has to get past that by itself.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    ASSERT_TRUE(WriteLastKeyPath(file, QStringLiteral("/new/k1.txt")));
    EXPECT_EQ(ReadRaw(file), QByteArray("/new/k1.txt\r\n"));
    // The saved file must be writable by its owner again, not take over the read-only state of the
    // one before.
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
    // And the next save too.
    ASSERT_TRUE(WriteLastKeyPath(file, QStringLiteral("/new/k2.txt")));
    EXPECT_EQ(ReadRaw(file), QByteArray("/new/k2.txt\r\n"));
}

TEST(LastKeyPath, WriteIntoAMissingFolderFails) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The subfolder is never made: the save must report failure and not create the folder on its
    // own.
    const QString file = dir.filePath(QStringLiteral("nincs/") + LastKeyPathFileName());
    EXPECT_FALSE(WriteLastKeyPath(file, QStringLiteral("/tmp/k.txt")));
    EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
