#include "common/filesizes.h"
#include "common/keyfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

#include "common/textfile.h"

using namespace keyfile;

namespace {

QByteArray ReadRaw(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

TEST(KeyFilePicks, PickLayout) {
    struct Case {
        const char* id;
        const char* outcome;
        const char* pick;
    } cases[] = {
        {"12345", "H", "12345 H*"},   // one letter: a blank before it
        {"00077", "D", "00077 D*"},   // leading zeros kept
        {"12345", "10", "1234510*"},  // two characters unchanged
        {"12345", "1X2", "12345X2*"}, // a longer code keeps its last two
        {"12345", "", "12345  *"},    // no code: two blanks
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakePick(QString::fromLatin1(c.id), QString::fromLatin1(c.outcome)), QLatin1String(c.pick)) << c.id << c.outcome;
}

TEST(KeyFilePicks, PickCountAndPickPositions) {
    // 16 characters are two picks, 15 (the last "*" missing) too, 14 one.
    EXPECT_EQ(PickCount(u"12345 H*23456 D*"), 2);
    EXPECT_EQ(PickCount(u"12345 H*23456 D"), 2);
    EXPECT_EQ(PickCount(u"12345 H*23456 "), 1);
    EXPECT_EQ(PickCount(u""), 0);
    EXPECT_EQ(PickCount(u"1234567"), 1);

    const QString row = QStringLiteral("12345 H*23456 D*3456");
    EXPECT_EQ(PickAt(row, 1), QLatin1String("12345 H*"));
    EXPECT_EQ(PickAt(row, 2), QLatin1String("23456 D*"));
    EXPECT_EQ(PickAt(row, 3), QLatin1String("3456"));
    EXPECT_TRUE(PickAt(row, 4).isEmpty());
    EXPECT_TRUE(PickAt(row, 0).isEmpty());
}

TEST(KeyFilePicks, RowCheckFindsTheFirstBadPick) {
    struct Case {
        const char16_t* row;
        Outcomes outcomes;
        PickFault fault;
        int pick;
    } cases[] = {
        {u"12345 H*23456 D*34567 V*", Outcomes::Letters, PickFault::None, 0},
        {u"12345 H*23456 D", Outcomes::Letters, PickFault::None, 0},  // last "*" missing
        {u"", Outcomes::Letters, PickFault::None, 0},
        {u"12345 h*", Outcomes::Letters, PickFault::BadOutcome, 1},   // upper case only
        {u"30000 H*23456 VX", Outcomes::Letters, PickFault::MissingEnd, 2},
        {u"12345 H*2345 D*", Outcomes::Letters, PickFault::BadEventId, 2},
        {u"12345 X*", Outcomes::Letters, PickFault::BadOutcome, 1},
        {u"1234510*", Outcomes::Letters, PickFault::BadOutcome, 1},
        {u"1234510*5432102*", Outcomes::LettersOrDigits, PickFault::None, 0},
        {u"12345 1*", Outcomes::LettersOrDigits, PickFault::BadOutcome, 1},  // one digit after a blank
        {u"12345H *", Outcomes::LettersOrDigits, PickFault::BadOutcome, 1},
        {u"12345 H*23456", Outcomes::Letters, PickFault::NotEightCharacters, 2},
        {u"12345 H*23", Outcomes::Letters, PickFault::NotEightCharacters, 2},
        {u"12345", Outcomes::Letters, PickFault::NotEightCharacters, 1},
        {u"1234A H*", Outcomes::Letters, PickFault::BadEventId, 1},
        {u"12345 H 23456 D*", Outcomes::Letters, PickFault::MissingEnd, 1},
    };
    for (const Case& c : cases) {
        const RowCheck check = CheckRow(c.row, c.outcomes);
        EXPECT_EQ(check.fault, c.fault) << QString::fromUtf16(c.row).toStdString();
        EXPECT_EQ(check.pick, c.pick) << QString::fromUtf16(c.row).toStdString();
        EXPECT_EQ(check.ok(), c.fault == PickFault::None);
    }
}

TEST(KeyFileNormalising, KeepsWholePicksAndRefusesAnyOther) {
    // nullptr: the line is not a whole number of picks.
    struct Case {
        const char16_t* line;
        const char16_t* row;
    } cases[] = {
        {u"12345 H*23456 D*", u"12345 H*23456 D*"},        // standard picks pass unchanged
        {u"12345 H*23456 D", u"12345 H*23456 D*"},         // the last pick without its "*"
        {u"12345 H 23456 D", u"12345 H*23456 D*"},         // blanks instead of "*"
        {u"Kulcs: 12345-H, 23456-D", u"12345 H*23456 D*"}, // other characters dropped
        {u"1234510*5432102*", u"1234510*5432102*"},        // two-digit codes
        {u"1234510 5432102", u"1234510*5432102*"},
        {u"12345 H**23456 D*x", u"12345 H*23456 D*"},      // nothing between "*" adds nothing
        {u"őű ÁÉ 12345 V", u"12345 V*"},
        {u"", u""},
        {u"\t\t", u""},
        {u"abc*", u""},
        {u"12345 h*", nullptr},             // lower case dropped: five digits are no pick
        {u"12345 1*54321 2*", nullptr},     // one-digit codes: never "1234515*"
        {u"12345 1 54321 2", nullptr},
        {u"12345 H 23456", nullptr},        // a pick cut short
        {u"12345 H*23456", nullptr},
        {u"12345 H*234567", nullptr},       // a shortened last pick
        {u"Kulcs 1: 12345 H*", nullptr},    // a digit of the text runs into the pick
        {u"12345 H*1234 D*", nullptr},      // four-digit event id
        {u"12345 HD*", nullptr},
        {u"12345 H 6*", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> row = NormaliseRow(c.line);
        const std::string shown = QString::fromUtf16(c.line).toStdString();
        if (c.row == nullptr) {
            EXPECT_FALSE(row.has_value()) << shown << " -> " << row.value_or(QString()).toStdString();
        } else {
            ASSERT_TRUE(row.has_value()) << shown;
            EXPECT_EQ(*row, QString::fromUtf16(c.row)) << shown;
        }
    }
    EXPECT_EQ(KeptText(u"a1H-2v"), QStringLiteral("1 H2"));
}

// A row normalised the plain way: each raw pick (cut at "*") kept, then cut
// into groups of seven, each checked.
std::optional<QString> NormalisedThePlainWay(QStringView line) {
    QString row;
    for (QStringView raw : line.tokenize(u'*')) {
        const QString kept = KeptText(raw);
        if (kept.size() % 7 != 0) return std::nullopt;
        for (qsizetype at = 0; at < kept.size(); at += 7) {
            const QString pick = kept.mid(at, 7) + QLatin1Char('*');
            if (!CheckRow(pick, Outcomes::LettersOrDigits).ok()) return std::nullopt;
            row += pick;
        }
    }
    return row;
}

TEST(KeyFileNormalising, AgreesWithThePlainWayOnRandomLines) {
    // Lines of key-like pieces: whole picks, picks in other layouts, picks
    // cut short, letters of either case, separators and other characters.
    const QStringList pieces = {QStringLiteral("12345 H*"), QStringLiteral("23456 D*"), QStringLiteral("3456710*"),
                                QStringLiteral("45678 V"),  QStringLiteral("56789H"),   QStringLiteral("6789012"),
                                QStringLiteral("1"),        QStringLiteral("12"),       QStringLiteral("H"),
                                QStringLiteral("v"),        QStringLiteral("*"),        QStringLiteral(" "),
                                QStringLiteral("\t"),       QStringLiteral("-"),        QStringLiteral("ő"),
                                QStringLiteral("D"),        QStringLiteral("x")};
    std::mt19937 random(17);
    for (int n = 0; n < 20000; ++n) {
        QString line;
        const int count = int(random() % 12);
        for (int i = 0; i < count; ++i) line += pieces[qsizetype(random() % pieces.size())];
        const std::optional<QString> expected = NormalisedThePlainWay(line);
        EXPECT_EQ(NormaliseRow(QStringView(line)), expected) << line.toStdString();
        EXPECT_EQ(NormaliseRow(line), expected) << line.toStdString();
    }
}

TEST(KeyFileNormalising, ARowInThePickLayoutIsItsOwnRow) {
    const QString row = QStringLiteral("12345 H*0000099*54321 V*");
    const std::optional<QString> normalised = NormaliseRow(row);
    ASSERT_TRUE(normalised);
    EXPECT_EQ(*normalised, row);
    EXPECT_EQ(normalised->constData(), row.constData());  // the same text, not a copy
    // Without its last "*" it is completed, so no longer the same text.
    EXPECT_EQ(NormaliseRow(row.chopped(1)), row);
}

TEST(KeyFileWriting, ThreeRowsOfThreePicksAre78Bytes) {
    QTemporaryDir dir;
    const QStringList rows = {"10001 H*10002 D*10003 V*", "10001 H*10002 D*10004 H*",
                              "10001 H*10003 V*1000410*"};
    const QString path = dir.filePath(QStringLiteral("vkulcs.txt"));
    ASSERT_TRUE(WriteKeyFile(path, rows));
    const QByteArray bytes = ReadRaw(path);
    EXPECT_EQ(bytes.size(), 78);
    EXPECT_EQ(bytes, QByteArray("10001 H*10002 D*10003 V*\r\n10001 H*10002 D*10004 H*\r\n"
                                "10001 H*10003 V*1000410*\r\n"));
    EXPECT_EQ(bytes, KeyFileBytes(rows));
    EXPECT_EQ(*ReadLines(path, filesize::kKey), rows);
}

TEST(KeyFileWriting, EmptyKeyIsAnEmptyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.txt"));
    ASSERT_TRUE(WriteKeyFile(path, {}));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(ReadRaw(path).isEmpty());
}

TEST(KeyFileWriting, AFailedWriteLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vkulcs.txt"));
    ASSERT_TRUE(WriteKeyFile(path, {"10001 H*"}));
    // A folder the file cannot be written into: the path names a folder.
    QString error;
    EXPECT_FALSE(WriteKeyFile(dir.path(), {"10002 D*"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(WriteKeyFile(dir.filePath(QStringLiteral("missing/k.txt")), {"10002 D*"}));
    EXPECT_EQ(ReadRaw(path), QByteArray("10001 H*\r\n"));
}

}  // namespace
