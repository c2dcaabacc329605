#include "filter/keyload.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <vector>

#include "common/filesizes.h"
#include "common/textfile.h"

using zuzeze::EventNumbering;
using zuzeze::KeyRead;
using zuzeze::NumberEvents;
using zuzeze::ReadKey;

namespace {

QString Pick(int id, char outcome) {
    return QStringLiteral("%1 %2*").arg(id, 5, 10, QLatin1Char('0')).arg(QLatin1Char(outcome));
}

// The message of an outcome fault as the user reads it: the item number after
// one blank, then the item on a line of its own.
QString OutcomeMessage(int item, const QString& text) {
    return QStringLiteral("Csak * H, D, V * kimenetelű kulcsokra szűr! Hibás sor: ") + QString::number(item) +
           QStringLiteral("\r\n") + text;
}

std::string Shown(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    return s.toStdString();
}

// A key file's text read as the load reads it. Whatever the text, the read
// lets the window drop the key before exactly when the rows come: once
// every item has passed.
KeyRead Read(const QString& text) {
    int released = 0;
    KeyRead read = ReadKey(ItemReader(text), [&released] { ++released; });
    EXPECT_EQ(released, read.stop == KeyRead::Stop::None ? 1 : 0) << Shown(text);
    return read;
}

// --- Reading ------------------------------------------------------------------

TEST(KeyLoad, PicksOfEachRowAndTheRowsComeBackInAscendingOrder) {
    struct Case {
        const char* text;
        QStringList rows;
    } cases[] = {
        {"23456 D*12345 H*\r\n", {"12345 H*23456 D*"}},
        {"34567 V*12345 H*23456 D*\r\n", {"12345 H*23456 D*34567 V*"}},
        {"12345 H*23456 D*\r\n", {"12345 H*23456 D*"}},
        // The rows in the order of the loaded list, by their sorted picks.
        {"20000 H*30000 V*\r\n40000 H*10000 D*\r\n", {"10000 D*40000 H*", "20000 H*30000 V*"}},
        // Rows alike in their first three picks; a row that begins another
        // comes first; a row twice stays twice.
        {"10000 H*20000 H*30000 H*40000 V*\r\n10000 H*20000 H*30000 H*40000 D*\r\n10000 H*20000 H*30000 H*\r\n"
         "10000 H*20000 H*30000 H*\r\n10000 H*20000 H*30000 D*50000 D*\r\n",
         {"10000 H*20000 H*30000 D*50000 D*", "10000 H*20000 H*30000 H*", "10000 H*20000 H*30000 H*",
          "10000 H*20000 H*30000 H*40000 D*", "10000 H*20000 H*30000 H*40000 V*"}},
        // Third picks of ids close together.
        {"00001 H*00002 H*00104 H*\r\n00001 H*00002 H*00103 V*\r\n", {"00001 H*00002 H*00103 V*", "00001 H*00002 H*00104 H*"}},
        // One event twice in a row: by its outcome letter.
        {"12345 V*12345 D*12345 H*", {"12345 D*12345 H*12345 V*"}},
        {"00077 H*", {"00077 H*"}},
    };
    for (const Case& c : cases) {
        const KeyRead read = Read(QString::fromUtf8(c.text));
        EXPECT_EQ(read.stop, KeyRead::Stop::None) << Shown(QString::fromUtf8(c.text));
        EXPECT_EQ(read.rows, c.rows) << Shown(QString::fromUtf8(c.text));
        EXPECT_EQ(read.item, 0);
        EXPECT_TRUE(read.message.isEmpty());
    }
}

// The rows come as the loaded key's sorted list holds them: each item's
// picks sorted, then the rows in text order with letter case aside.
TEST(KeyLoad, RowsInTheOrderOfTheSortedList) {
    std::mt19937 random(3101);
    for (int round = 0; round < 200; ++round) {
        QStringList items;
        QString text;
        const int rows = 1 + int(random() % 40);
        for (int r = 0; r < rows; ++r) {
            // Few ids and letters, so that rows share their first picks.
            QString item;
            const int picks = 1 + int(random() % 5);
            for (int k = 0; k < picks; ++k) item += Pick(int(random() % 4) * 100 + int(random() % 3), "HDV"[random() % 3]);
            items << item;
            text += item + (random() % 4 == 0 ? QStringLiteral(",") : QStringLiteral("\r\n"));
        }
        QStringList expected;
        for (const QString& item : items) {
            QStringList picks;
            for (qsizetype at = 0; at < item.size(); at += 8) picks << item.mid(at, 8);
            std::sort(picks.begin(), picks.end());
            expected << picks.join(QString());
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        const KeyRead read = Read(text);
        ASSERT_EQ(read.stop, KeyRead::Stop::None) << Shown(text);
        ASSERT_EQ(read.rows, expected) << Shown(text);
    }
}

TEST(KeyLoad, ItemsAreRowsWhateverSeparatesThem) {
    struct Case {
        const char* text;
        QStringList rows;
    } cases[] = {
        // A comma ends an item as a line end does.
        {"12345 H*,23456 D*\r\n34567 V*\r\n", {"12345 H*", "23456 D*", "34567 V*"}},
        // Blanks around an item, Linux and old Mac line ends.
        {"  23456 D*12345 H*  \n\t34567 V*\r45678 H*", {"12345 H*23456 D*", "34567 V*", "45678 H*"}},
        // A quoted item is read without its quotes.
        {"\"23456 D*12345 H*\"\r\n\"34567 V*\"\r\n", {"12345 H*23456 D*", "34567 V*"}},
        // Line ends after the last row make no further item.
        {"12345 H*\r\n\r\n\r\n  \r\n", {"12345 H*"}},
    };
    for (const Case& c : cases) {
        const KeyRead read = Read(QString::fromUtf8(c.text));
        EXPECT_EQ(read.stop, KeyRead::Stop::None) << Shown(QString::fromUtf8(c.text));
        EXPECT_EQ(read.rows, c.rows) << Shown(QString::fromUtf8(c.text));
    }
}

TEST(KeyLoad, EmptyFileGivesNoRowsAndNoStop) {
    for (const char* text : {"", "\r\n", " \r\n\r\n\t\n"}) {
        const KeyRead read = Read(QString::fromLatin1(text));
        EXPECT_EQ(read.stop, KeyRead::Stop::None) << Shown(QString::fromLatin1(text));
        EXPECT_TRUE(read.rows.isEmpty());
        EXPECT_TRUE(read.message.isEmpty());
    }
}

// The first item at fault stops the load; it is named by its number among the
// items read (not the line number), and no row of the file is taken.
TEST(KeyLoad, FirstFaultyItemStopsTheLoadAndTakesNothing) {
    using Stop = KeyRead::Stop;
    struct Case {
        const char* text;
        Stop stop;
        int item;
        const char* itemText;
    } cases[] = {
        // Outcome letters.
        {"12345 H*\r\n23456 D*\r\n34567 X*\r\n45678 H*\r\n", Stop::BadOutcome, 3, "34567 X*"},
        {"12345 h*23456 D*", Stop::BadOutcome, 1, "12345 h*23456 D*"},   // upper case only
        {"12345 H*23456 d*", Stop::BadOutcome, 1, "12345 H*23456 d*"},   // in a later pick too
        {"1234510*5432102*", Stop::BadOutcome, 1, "1234510*5432102*"},   // the main program's digit codes
        {"12345 H*,23456 D*\r\n34567 X*", Stop::BadOutcome, 3, "34567 X*"},  // comma: two items on line 1
        {"\"12345 H*\",\"23456 Q*\"", Stop::BadOutcome, 2, "23456 Q*"},
        // The shape of a pick: cut short, without "*", an id not of five digits.
        {"30000 H*23456 VX", Stop::BadFormat, 1, "30000 H*23456 VX"},
        {"12345 H*\r\n23456 D", Stop::BadFormat, 2, "23456 D"},            // the last pick lacks its "*"
        {"12345 H*23456 D\r\n", Stop::BadFormat, 1, "12345 H*23456 D"},
        {"12345 H 23456 D*", Stop::BadFormat, 1, "12345 H 23456 D*"},      // the first pick lacks its "*"
        {"12345 H*2345 D*", Stop::BadFormat, 1, "12345 H*2345 D*"},
        {"12345 H*23456 D*3", Stop::BadFormat, 1, "12345 H*23456 D*3"},    // a rest too short for a pick
        {"1234 H*", Stop::BadFormat, 1, "1234 H*"},
        {"1234A H*", Stop::BadFormat, 1, "1234A H*"},
        {"12345 H*-2345 D*", Stop::BadFormat, 1, "12345 H*-2345 D*"},
        {"12345 H*\r\n\r\n23456 D*\r\n", Stop::BadFormat, 2, ""},          // a blank line inside
        {"12345 H*,,23456 D*", Stop::BadFormat, 2, ""},                    // an empty item between commas
        {"\"12345 H*,23456 D*\"", Stop::BadFormat, 1, "12345 H*,23456 D*"},  // quoted: the comma stays in it
        {"Kulcs\r\n12345 X*", Stop::BadFormat, 1, "Kulcs"},                // only the first fault counts
        // Within an item the picks are checked in the order they stand.
        {"12345 X*2345", Stop::BadOutcome, 1, "12345 X*2345"},
        {"1234A H*12345 X*", Stop::BadFormat, 1, "1234A H*12345 X*"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const KeyRead read = Read(text);
        const QString itemText = QString::fromUtf8(c.itemText);
        EXPECT_EQ(read.stop, c.stop) << Shown(text);
        EXPECT_EQ(read.item, c.item) << Shown(text);
        EXPECT_EQ(read.itemText, itemText) << Shown(text);
        EXPECT_TRUE(read.rows.isEmpty()) << Shown(text);
        const QString message =
            c.stop == Stop::BadFormat ? QStringLiteral("Hibás kulcsformátun !") : OutcomeMessage(c.item, itemText);
        EXPECT_EQ(read.message, message) << Shown(text);
    }
}

TEST(KeyLoad, FaultAfterManyRowsNamesItsItemNumber) {
    QString text;
    for (int i = 0; i < 1200; ++i) text += Pick(10000 + i, "HDV"[i % 3]) + Pick(20000 + i, 'H') + QStringLiteral("\r\n");
    text += QStringLiteral("30000 H*30001 0*\r\n");
    for (int i = 0; i < 10; ++i) text += Pick(40000 + i, 'V') + QStringLiteral("\r\n");
    const KeyRead read = Read(text);
    EXPECT_EQ(read.stop, KeyRead::Stop::BadOutcome);
    EXPECT_EQ(read.item, 1201);
    EXPECT_EQ(read.message, OutcomeMessage(1201, QStringLiteral("30000 H*30001 0*")));
    EXPECT_TRUE(read.rows.isEmpty());
}

// A key file as saved: code page 1250 bytes; the faulty item is shown with its
// accented letters.
TEST(KeyLoad, ReadsAKeyFileInCodePage1250) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("23456 D*12345 H*\r\n34567 V*\r\n");
    }
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12345 H*\r\n12345 \xD5*\r\n");  // 0xD5: "Ő"
    }

    std::optional<ItemReader> items = ItemReader::open(good, filesize::kKey);
    ASSERT_TRUE(items);
    KeyRead read = ReadKey(std::move(*items));
    EXPECT_EQ(read.stop, KeyRead::Stop::None);
    EXPECT_EQ(read.rows, QStringList({"12345 H*23456 D*", "34567 V*"}));

    items = ItemReader::open(bad, filesize::kKey);
    ASSERT_TRUE(items);
    read = ReadKey(std::move(*items));
    EXPECT_EQ(read.stop, KeyRead::Stop::BadOutcome);
    EXPECT_EQ(read.message, OutcomeMessage(2, QStringLiteral(u"12345 Ő*")));
}

// A file's bytes as the reader keeps them: code page 1250 as its bytes, a
// file with a byte-order mark decoded. Either way the rows are those of the
// file's text, those whose picks stood out of order among them, and a fault
// names the item as the text has it.
TEST(KeyLoad, FileBytesLoadAsTheirText) {
    const QString good = QStringLiteral("23456 D*12345 H*\r\n34567 V*\r\n12345 H*23456 D*,10000 V*\r\n");
    const QStringList rows = {"10000 V*", "12345 H*23456 D*", "12345 H*23456 D*", "34567 V*"};
    const QString bad = good + QStringLiteral(u"12345 Ő*\r\n");
    const auto utf16 = [](const QString& text) {
        QByteArray bytes("\xFF\xFE");  // little endian
        for (const QChar c : text) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray (*encode)(const QString&);
    } cases[] = {
        {"code page 1250", [](const QString& t) { return ToCp1250(t); }},
        {"UTF-8 after its mark", [](const QString& t) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
        {"UTF-16 after its mark", +utf16},
    };
    for (const Case& c : cases) {
        KeyRead read = ReadKey(ItemReader::fromBytes(c.encode(good)));
        EXPECT_EQ(read.stop, KeyRead::Stop::None) << c.what;
        EXPECT_EQ(read.rows, rows) << c.what;
        read = ReadKey(ItemReader::fromBytes(c.encode(bad)));
        EXPECT_EQ(read.stop, KeyRead::Stop::BadOutcome) << c.what;
        EXPECT_EQ(read.message, OutcomeMessage(5, QStringLiteral(u"12345 Ő*"))) << c.what;
        EXPECT_TRUE(read.rows.isEmpty()) << c.what;
    }
}

// --- Event numbering ------------------------------------------------------------

// The ids that have an event number, and the numbers they have.
std::vector<int> Numbered(const EventNumbering& n) {
    std::vector<int> numbers;
    for (int id = 0; id < int(n.eventIndex.size()); ++id)
        if (n.eventIndex[size_t(id)] != 0) numbers.push_back(n.eventIndex[size_t(id)]);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::vector<int> OneTo(int count) {
    std::vector<int> v;
    for (int i = 1; i <= count; ++i) v.push_back(i);
    return v;
}

TEST(EventNumbering, NumbersFollowFirstAppearanceOverRowsAndPicks) {
    // Rows in the given order, picks from left to right.
    const QStringList rows = {"00012 H*00500 D*", "00007 V*00012 H*", "00500 H*00007 D*00012 V*"};
    const EventNumbering n = NumberEvents(rows);
    EXPECT_EQ(n.eventIndex[12], 1);
    EXPECT_EQ(n.eventIndex[500], 2);
    EXPECT_EQ(n.eventIndex[7], 3);
    EXPECT_EQ(Numbered(n), OneTo(3));  // no other id has a number
    EXPECT_EQ(n.eventCount, 3);
    EXPECT_EQ(n.tipCellCount, 9);
    EXPECT_EQ(n.boxIds, std::vector<int>({7, 12, 500}));
    EXPECT_EQ(n.picksPerRow, 2);  // of the first row, though a later one has three
    EXPECT_EQ(n.eventIndex.size(), 100000u);
}

TEST(EventNumbering, FiftyEventsGiveTheFortyEightSmallestIdsABox) {
    // Fifty ids, met largest first, ten a row.
    QStringList rows;
    std::vector<int> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(99999 - 1999 * i);
    for (int r = 0; r < 5; ++r) {
        QString row;
        for (int k = 9; k >= 0; --k) row += Pick(ids[size_t(r * 10 + k)], 'H');  // ascending within the row
        rows << row;
    }
    const EventNumbering n = NumberEvents(rows);
    EXPECT_EQ(n.eventCount, 50);
    EXPECT_EQ(n.tipCellCount, 150);
    EXPECT_EQ(n.picksPerRow, 10);
    EXPECT_EQ(Numbered(n), OneTo(50));
    EXPECT_EQ(n.eventIndex[size_t(ids[9])], 1);   // the smallest id of the first row
    EXPECT_EQ(n.eventIndex[size_t(ids[40])], 50);  // the largest id of the last row

    std::vector<int> smallest(ids.rbegin(), ids.rbegin() + 48);
    EXPECT_EQ(n.boxIds, smallest);
    EXPECT_EQ(std::count(n.boxIds.begin(), n.boxIds.end(), ids[0]), 0);
    EXPECT_EQ(std::count(n.boxIds.begin(), n.boxIds.end(), ids[1]), 0);
}

// Event 00000 is numbered like any other, so the numbers have no gap, but it
// never gets a check box.
TEST(EventNumbering, IdZeroIsNumberedAndCountedButHasNoBox) {
    EventNumbering n = NumberEvents({"00005 D*00000 H*", "00000 V*00009 H*"});
    EXPECT_EQ(n.eventIndex[5], 1);
    EXPECT_EQ(n.eventIndex[0], 2);
    EXPECT_EQ(n.eventIndex[9], 3);
    EXPECT_EQ(n.eventCount, 3);
    EXPECT_EQ(n.tipCellCount, 9);
    EXPECT_EQ(Numbered(n), OneTo(3));
    EXPECT_EQ(n.boxIds, std::vector<int>({5, 9}));

    // With 48 further events the boxes are full without it.
    QString row = Pick(0, 'H');
    for (int id = 1; id <= 48; ++id) row += Pick(id * 100, 'D');
    n = NumberEvents({row});
    EXPECT_EQ(n.eventCount, 49);
    EXPECT_EQ(Numbered(n), OneTo(49));
    ASSERT_EQ(n.boxIds.size(), 48u);
    EXPECT_EQ(n.boxIds.front(), 100);
    EXPECT_EQ(n.boxIds.back(), 4800);
}

TEST(EventNumbering, EmptyKeyHasNoEvents) {
    const EventNumbering n = NumberEvents({});
    EXPECT_EQ(n.eventCount, 0);
    EXPECT_EQ(n.tipCellCount, 0);
    EXPECT_EQ(n.picksPerRow, 0);
    EXPECT_TRUE(n.boxIds.empty());
    EXPECT_TRUE(Numbered(n).empty());
}

// What the load gives is what the numbering takes: a key read from its text.
TEST(EventNumbering, OfALoadedKey) {
    const KeyRead read = Read(QStringLiteral("00077 H*00012 D*\r\n00300 V*00012 H*00077 D*\r\n"));
    ASSERT_EQ(read.stop, KeyRead::Stop::None);
    const EventNumbering n = NumberEvents(read.rows);
    EXPECT_EQ(n.eventIndex[12], 1);  // the first row's picks were sorted
    EXPECT_EQ(n.eventIndex[77], 2);
    EXPECT_EQ(n.eventIndex[300], 3);
    EXPECT_EQ(n.boxIds, std::vector<int>({12, 77, 300}));
    EXPECT_EQ(n.picksPerRow, 2);
}

}  // namespace
