#include "print/keyload.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/filesizes.h"
#include "common/textfile.h"

using varprinto::KeyRead;
using varprinto::ReadKey;
using Stop = KeyRead::Stop;

namespace {

std::string Shown(const QString& text) {
    QString s = text;
    s.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
    return s.toStdString();
}

// A key file's text as the load gets it. Whatever the text, the read lets
// the window drop the key before exactly when rows come: once the first row
// has passed.
KeyRead Read(const QString& text) {
    int released = 0;
    KeyRead read = ReadKey(ItemReader(text), [&released] { ++released; });
    EXPECT_EQ(released, read.stop == KeyRead::Stop::BadFormat ? 0 : 1) << Shown(text);
    return read;
}

const QString kBadFormat = QStringLiteral("Hibás kulcsformátun !");
const QString kPickCount = QStringLiteral("Egy menetben csak azonos kötésszámú sorok nyomtathatók !");
QString BadRow(int line) {
    return QStringLiteral("Hibás kulcssor a fájl ") + QString::number(line) +
           QStringLiteral(". sorában, a beolvasás itt megáll !");
}

// --- Whole keys -------------------------------------------------------------------

TEST(PrintKeyLoad, EveryLineBecomesARowInThePickLayout) {
    struct Case {
        const char* text;
        QStringList rows;
        int eventsPerRow;
    } cases[] = {
        {"12345 H*23456 D*\r\n34567 V*45678 H*\r\n", {"12345 H*23456 D*", "34567 V*45678 H*"}, 2},
        {"1234510*5432102*\r\n", {"1234510*5432102*"}, 2},  // two-digit codes unchanged
        // Picks written with other separators.
        {"12345 H 23456 D\r\nKulcs: 12345-H, 23456-D\r\n", {"12345 H*23456 D*", "12345 H*23456 D*"}, 2},
        {"  12345 H*  \r\n23456 D", {"12345 H*", "23456 D*"}, 1},  // no line end after the last line
        // Line ends of every kind.
        {"12345 H*\n23456 D*\r34567 V*\r\n", {"12345 H*", "23456 D*", "34567 V*"}, 1},
        // Leading blank lines, blanks only or empty.
        {"\r\n   \r\n\r\n12345 H*23456 D*\r\n", {"12345 H*23456 D*"}, 2},
        // Later lines without a digit or an upper-case H, D, V: blank lines,
        // text in lower case, tabs, lone "*".
        {"12345 H*\r\n\r\nkulcs vege\r\n\t\r\n***\r\n23456 D*\r\n  \r\n", {"12345 H*", "23456 D*"}, 1},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const KeyRead read = Read(text);
        EXPECT_EQ(read.stop, Stop::None) << Shown(text);
        EXPECT_EQ(read.rows, c.rows) << Shown(text);
        EXPECT_EQ(read.eventsPerRow, c.eventsPerRow) << Shown(text);
        EXPECT_TRUE(read.message.isEmpty()) << Shown(text);
    }
}

TEST(PrintKeyLoad, TwentyPickRows) {
    QString row;
    for (int k = 0; k < 20; ++k) row += QStringLiteral("%1 %2*").arg(10001 + k).arg(QChar(u"HDV"[k % 3]));
    const KeyRead read = Read(QStringList({row, row, row}).join(QStringLiteral("\r\n")));
    EXPECT_EQ(read.stop, Stop::None);
    EXPECT_EQ(read.eventsPerRow, 20);
    EXPECT_EQ(read.rows, QStringList({row, row, row}));
}

// --- Where the load stops -------------------------------------------------------------

// The first row decides: no key row, nothing loaded.
TEST(PrintKeyLoad, FirstRowThatIsNoKeyRowLoadsNothing) {
    struct Case {
        const char* text;
        int line;  // the line of the first row; 0: there is none
    } cases[] = {
        {"", 0},                            // an empty file
        {"\r\n   \r\n\r\n", 0},                // only blank lines
        {"12345 h*\r\n23456 D*\r\n", 1},       // lower case: five digits are no pick
        {"12345 1*54321 2*\r\n", 1},           // one-digit codes are never joined
        {"  \r\n\r\n \r\n12345 H 23456\r\n", 4},  // a pick cut short
        {"Kulcs\r\n12345 H*\r\n", 1},          // a heading: no pick at all
        {"\t\r\n12345 H*\r\n", 1},             // a tab-only line is not blank
        {"\r\n***\r\n12345 H*\r\n", 2},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const KeyRead read = Read(text);
        EXPECT_EQ(read.stop, Stop::BadFormat) << Shown(text);
        EXPECT_EQ(read.line, c.line) << Shown(text);
        EXPECT_TRUE(read.rows.isEmpty()) << Shown(text);
        EXPECT_EQ(read.eventsPerRow, 0) << Shown(text);
        EXPECT_EQ(read.message, kBadFormat) << Shown(text);
    }
}

// A later line that does not fit stops the load there; the rows before it
// stay, the rows after it are not read.
TEST(PrintKeyLoad, LaterLineThatDoesNotFitKeepsTheRowsBeforeIt) {
    struct Case {
        const char* text;
        Stop stop;
        int line;  // the file line, from 1, blank lines counted
        QStringList rows;
        int eventsPerRow;
    } cases[] = {
        {"12345 H*\r\n23456 D*\r\n12\r\n34567 V*\r\n", Stop::BadRow, 3, {"12345 H*", "23456 D*"}, 1},
        {"\r\n\r\n12345 H*\r\n\r\nabc\r\n12\r\n", Stop::BadRow, 6, {"12345 H*"}, 1},
        {"12345 H*\r\n12345 h*\r\n", Stop::BadRow, 2, {"12345 H*"}, 1},
        {"1234515*\r\n12345 1*54321 2*\r\n", Stop::BadRow, 2, {"1234515*"}, 1},
        {"12345 H*23456 D*\r\n23456 D*34567\r\n", Stop::BadRow, 2, {"12345 H*23456 D*"}, 2},
        // A text line with an upper-case H is no blank line.
        {"12345 H*\r\nHatodik sor\r\n", Stop::BadRow, 2, {"12345 H*"}, 1},
        // Lone CR and LF end lines too: the fourth line is "12".
        {"12345 H*\r23456 D*\n\r\n12\r\n", Stop::BadRow, 4, {"12345 H*", "23456 D*"}, 1},
        // Rows of another pick count.
        {"12345 H*23456 D*\r\n34567 V*\r\n", Stop::PickCount, 2, {"12345 H*23456 D*"}, 2},
        {"12345 H*\r\n\r\n23456 D*34567 V*\r\n12345 H*\r\n", Stop::PickCount, 3, {"12345 H*"}, 1},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const KeyRead read = Read(text);
        EXPECT_EQ(read.stop, c.stop) << Shown(text);
        EXPECT_EQ(read.line, c.line) << Shown(text);
        EXPECT_EQ(read.rows, c.rows) << Shown(text);
        EXPECT_EQ(read.eventsPerRow, c.eventsPerRow) << Shown(text);
        EXPECT_EQ(read.message, c.stop == Stop::BadRow ? BadRow(c.line) : kPickCount) << Shown(text);
    }
}

TEST(PrintKeyLoad, FifthLineOfThreePicksStopsAfterFourRowsOfTwo) {
    QStringList lines;
    for (int i = 0; i < 4; ++i) lines << QStringLiteral("%1 H*%2 D*").arg(10000 + i).arg(20000 + i);
    lines << QStringLiteral("30000 H*30001 D*30002 V*") << QStringLiteral("40000 H*40001 V*");
    const KeyRead read = Read(lines.join(QStringLiteral("\r\n")));
    EXPECT_EQ(read.stop, Stop::PickCount);
    EXPECT_EQ(read.line, 5);
    EXPECT_EQ(read.eventsPerRow, 2);
    EXPECT_EQ(read.rows, lines.mid(0, 4));
    EXPECT_EQ(read.message, kPickCount);
}

TEST(PrintKeyLoad, BadRowMessageNamesTheLine) {
    EXPECT_EQ(varprinto::BadRowMessage(1), BadRow(1));
    EXPECT_EQ(varprinto::BadRowMessage(32768), QStringLiteral("Hibás kulcssor a fájl 32768. sorában, a beolvasás itt megáll !"));
}

// --- From the file --------------------------------------------------------------------

// A file's bytes as the reader keeps them: code page 1250 as its bytes, a
// file with a byte-order mark decoded. Either way the load gives the rows and
// stops of the file's text.
TEST(PrintKeyLoad, FileBytesLoadAsTheirText) {
    const QString text = QStringLiteral(u"\r\nKulcs: 12345-H, 23456-D\r\nőrült tippek\n34567 V*4567810*\r"
                                        u"\r\n12345 1*54321 2*\r\n12345 H*23456 D*\r\n");
    const QStringList rows = {"12345 H*23456 D*", "34567 V*4567810*"};
    QByteArray utf16;  // little endian
    for (const QChar c : QStringLiteral(u"\uFEFF") + text) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"code page 1250", ToCp1250(text)},
        {"UTF-8 after its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 after its mark", utf16},
    };
    for (const Case& c : cases) {
        const KeyRead read = ReadKey(ItemReader::fromBytes(c.bytes));
        EXPECT_EQ(read.stop, Stop::BadRow) << c.what;
        EXPECT_EQ(read.line, 6) << c.what;
        EXPECT_EQ(read.message, BadRow(6)) << c.what;
        EXPECT_EQ(read.rows, rows) << c.what;
        EXPECT_EQ(read.eventsPerRow, 2) << c.what;
    }
}

// Rows take a few blocks of memory between them; lines whose rows are longer
// than the lines themselves fill a block before the file ends, and the rows
// after go on in a new one.
TEST(PrintKeyLoad, RowsLongerThanTheirLinesLoadWhole) {
    QByteArray bytes;
    QStringList rows;
    for (int i = 0; i < 3000; ++i) {
        const int a = 10000 + i, b = 20000 + i;
        if (i % 3 == 0) {
            bytes += QByteArray::number(a) + "H" + QByteArray::number(b) + "V\n";  // 13 bytes, 16 characters
            rows << QStringLiteral("%1 H*%2 V*").arg(a).arg(b);
        } else {
            bytes += QByteArray::number(a) + " D*" + QByteArray::number(b) + "12*\r\n";  // in the layout
            rows << QStringLiteral("%1 D*%2").arg(a).arg(b) + QStringLiteral("12*");
        }
    }
    for (const bool decoded : {false, true}) {
        const KeyRead read = decoded ? ReadKey(ItemReader(FromCp1250(bytes))) : ReadKey(ItemReader::fromBytes(bytes));
        EXPECT_EQ(read.stop, Stop::None) << read.message.toStdString();
        EXPECT_EQ(read.rows, rows) << "decoded " << decoded;
        for (const QString& row : read.rows) EXPECT_EQ(row.utf16()[row.size()], 0) << row.toStdString();
    }
}

// A key file in code page 1250 as another program writes it: blank lines and
// a heading first, accented text between the rows, picks with dashes and
// blanks, Linux line ends.
TEST(PrintKeyLoad, ForeignKeyFileReadFromDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("idegen.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ToCp1250(QStringLiteral("\n  \nKulcs: 12345-H, 23456-D\nőrült tippek\n34567-V 45678-10\n"
                                       "1234510 5432102\nvége\n")));
    }
    const std::optional<ItemReader> text = ItemReader::open(path, filesize::kKey);
    ASSERT_TRUE(text);
    const KeyRead read = ReadKey(*text);
    EXPECT_EQ(read.stop, Stop::None) << read.message.toStdString();
    EXPECT_EQ(read.rows, QStringList({"12345 H*23456 D*", "34567 V*4567810*", "1234510*5432102*"}));
    EXPECT_EQ(read.eventsPerRow, 2);
}

}  // namespace
