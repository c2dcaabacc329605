#include "main/keys/factorykeys.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <string>
#include <vector>

#include "platform/fonts.h"

using keys::KeyLines;
using keys::MarkedOdds;

namespace {

using keys::Patterns;

std::string Std(const QString& text) { return '"' + text.toStdString() + '"'; }

QStringList Trimmed(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts) out << t.trimmed();
    return out;
}

// --- Descriptions and their re-coded view ------------------------------------------

TEST(RecodedEntry, SwapsTypeAndEventCountAndKeepsTheRest) {
    const struct {
        const char16_t* description;
        const char16_t* entry;
    } cases[] = {
        // Two-digit fields: the event count comes first.
        {u"03_04_01 Tippmix nagy", u"04_03_01 Tippmix nagy"},
        {u"01_05_03", u"05_01_03"},
        {u"02_02_02", u"02_02_02"},
        // One-digit numbers are put in two digits; what the code holds past
        // the third number is lost, the text from the ninth character kept.
        {u"1_5_3abc def", u"05_01_03 def"},
        {u"1_5_3", u"05_01_03"},
        {u" 3_ 4_ 1 x", u"04_03_01 x"},
        // A third "_" belongs to the third number, which reads up to it.
        {u"1_2_3_4x", u"02_01_03"},
        // Runs of "_": nothing between the first two is 0; "_" right after
        // the second one is skipped before the third number.
        {u"01__5___", u"00_01_05"},
        {u"01__5abc rest", u"00_01_05 rest"},
        {u"01_05___", u"05_01_00"},
        {u"1__", u"00_01_00"},
        {u"_05_03xy", u"05_00_03"},
        // Exactly one "_": the two characters after it, and the last three of
        // the code for the third number.
        {u"07_12abc", u"12_07_00"},
        {u"07_12345", u"12_07345"},
        {u"7_3x  99 z", u"03_07_99 z"},
        {u"1_2", u"02_01_01"},
        // Wider numbers are not cut, and no "_" is put in then.
        {u"100_5_3x", u"05_10003"},
        {u"100_5_3x tail", u"05_10003 tail"},
        {u"-2_-1_-3", u"-01_-02-03"},
        // Fractions go to the nearest whole number; an exponent is read.
        {u"2.6_1.4_", u"01_03_00"},
        {u"1e1_2_3x", u"02_10_03"},
        // No "_": the whole code is the type number.
        {u"3 tipp  x", u"00_03_00x"},
        {u"abcdefgh", u"00_00_00"},
        {u"12345678", u"00_1234567800"},
        {u"5", u"00_05_00"},
        {u"", u"00_00_00"},
        // Short descriptions.
        {u"03_04_0", u"04_03_00"},
        {u"03_04", u"04_03_00"},
        // The text from the ninth character is kept exactly, blanks and all.
        {u"03_04_01  a  b  ", u"04_03_01  a  b  "},
        {u"03_04_01\t\"x\",y\u0151", u"04_03_01\t\"x\",y\u0151"},
        {u"03_04_01 ", u"04_03_01 "},
    };
    for (const auto& c : cases) {
        const QString description = QString::fromUtf16(c.description);
        EXPECT_EQ(keys::RecodedEntry(description), QString::fromUtf16(c.entry)) << Std(description);
    }
}

TEST(RecodedEntry, RecodingTwiceGivesBackATwoDigitDescription) {
    for (const char16_t* d : {u"03_04_01 x", u"12_05_99", u"00_00_00  ", u"07_13_02 Tipp 7"}) {
        const QString description = QString::fromUtf16(d);
        EXPECT_EQ(keys::RecodedEntry(keys::RecodedEntry(description)), description) << Std(description);
    }
}

TEST(DescriptionEventCount, ReadsCharactersFourAndFive) {
    const struct {
        const char16_t* description;
        int count;
    } cases[] = {
        {u"03_05_01", 5},   {u"03_12_01 Tipp", 12}, {u"03_ 5_01", 5}, {u"03_5 _01", 5}, {u"03_5x_01", 5},
        {u"03_xx_01", 0},   {u"03_99_99", 99},      {u"03_5", 5},     {u"03_", 0},      {u"", 0},
        {u"03_1.6", 1},     {u"03_.6", 1},          {u"03_-3_01", -3}, {u"12345678", 45},
    };
    for (const auto& c : cases) {
        const QString description = QString::fromUtf16(c.description);
        EXPECT_EQ(keys::DescriptionEventCount(description), c.count) << Std(description);
    }
}

// --- Factory key files -------------------------------------------------------------

TEST(FactoryKeyFileName, IsTheFirstTwelveCharactersOfASafeName) {
    const struct {
        const char16_t* description;
        const char16_t* name;  // empty: refused
    } cases[] = {
        {u"03_05_01 Tipp nagy", u"03_05_01 Tip"},
        {u"03_05_01", u"03_05_01"},
        {u"03_05_01 Tip/x", u"03_05_01 Tip"},  // the "/" lies past the name
        {u"abc/def", u""},
        {u"../../etc/passwd", u""},
        {u"..\\..\\x", u""},
        {u"a\\b", u""},
        {u"/", u""},
        {u".", u""},
        {u"..", u""},
        {u"", u""},
        {u"..abc", u""},
        {u"a..b", u""},
        {u"...", u""},
        {u".. ", u""},
        {u"03_05_01.txt", u"03_05_01.txt"},
    };
    // Whatever name is given, it names a file of the library folder itself.
    const QString folder = QStringLiteral("/prog/") + keys::LibraryFolderName();
    for (const auto& c : cases) {
        const QString description = QString::fromUtf16(c.description);
        const QString name = keys::FactoryKeyFileName(description);
        EXPECT_EQ(name, QString::fromUtf16(c.name)) << Std(description);
        if (name.isEmpty()) continue;
        const QFileInfo file(QDir::cleanPath(folder + QLatin1Char('/') + name));
        EXPECT_EQ(file.path(), folder) << Std(name);
        EXPECT_EQ(file.fileName(), name) << Std(name);
    }
    EXPECT_EQ(keys::FactoryKeyFileName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QString());
}

TEST(PatternIndexes, ReadsThreeCharactersOfEveryFour) {
    const struct {
        const char16_t* pattern;
        std::vector<int> indexes;
    } cases[] = {
        {u"001 002 003", {1, 2, 3}},
        {u"001 002 003 ", {1, 2, 3}},
        // A last fragment of one or two characters is no index.
        {u"001 002 00", {1, 2}},
        {u"001 002 003 4", {1, 2, 3}},
        {u"001 002 003 45", {1, 2, 3}},
        {u"001 002 003 456", {1, 2, 3, 456}},
        // The fourth character separates, whatever it is.
        {u"001,002", {1, 2}},
        {u"0015002", {1, 2}},
        {u"1  ", {1}},
        {u"  7", {7}},
        {u"999", {999}},
        {u"12", {}},
        {u"", {}},
        // Not a number: 0, which IndexOutside then names.
        {u"abc", {0}},
        {u"001 xyz 003", {1, 0, 3}},
        // Blanks inside a field are skipped as in every number field.
        {u"1 2 003", {12, 3}},
        {u"-01 1.6 2e1", {-1, 2, 20}},
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(keys::PatternIndexes(pattern), c.indexes) << Std(pattern);
    }
}

TEST(PatternFile, GivesOnePatternPerItemWithAnIndex) {
    const struct {
        const char16_t* text;
        Patterns patterns;
    } cases[] = {
        {u"001 002 003\r\n004 005\r\n", {{1, 2, 3}, {4, 5}}},
        {u"001 002 003\r\n004 005", {{1, 2, 3}, {4, 5}}},
        // A comma ends an item as a line end does; quotes keep it in.
        {u"001,002\r\n", {{1}, {2}}},
        {u"\"001,002\"\r\n003\r\n", {{1, 2}, {3}}},
        // Empty lines and items of fewer than three characters give nothing.
        {u"001 002\r\n\r\n003\r\n", {{1, 2}, {3}}},
        {u"01\r\n003\r\n7\r\n,,\r\n", {{3}}},
        // Every line end counts; blanks around an item are dropped.
        {u"001 002\n003 004\r005", {{1, 2}, {3, 4}, {5}}},
        {u"  001 002  \r\n", {{1, 2}}},
        {u"abc\r\n", {{0}}},
        {u"", {}},
        {u"\r\n\r\n", {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(keys::ReadPatterns(ItemReader(text)), c.patterns) << Std(text);
    }
}

TEST(PatternFile, IndexOutsideNamesTheFirstIndexNoMarkHas) {
    const struct {
        Patterns patterns;
        int marked;
        std::optional<int> outside;
    } cases[] = {
        {{{1, 2}, {3}}, 3, std::nullopt},
        {{{3, 1, 2}}, 3, std::nullopt},
        {{{1, 2}, {3, 0}}, 3, 0},
        {{{1, 4}}, 3, 4},
        {{{1, -2}}, 3, -2},
        {{{1, 9}, {0}}, 3, 9},  // the first in file order
        {{{2}, {1, 1000}}, 999, 1000},
        {{{1}}, 0, 1},
        {{}, 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(keys::IndexOutside(c.patterns, c.marked), c.outside) << c.marked;
}

// --- Substitution --------------------------------------------------------------------

// Five marked odds of five events in ban groups 01 to 05, and a sixth: the
// other outcome of the first event.
class SubstituteKey : public ::testing::Test {
protected:
    std::vector<QString> codes = std::vector<QString>(100000);
    keys::FontPadder padder{vplat::WindowFont()};
    std::vector<MarkedOdds> marked = {
        {QStringLiteral("10001"), QStringLiteral("H"), 1.50, QString()},
        {QStringLiteral("10002"), QStringLiteral("D"), 2.00, QString()},
        {QStringLiteral("10003"), QStringLiteral("V"), 1.20, QString()},
        {QStringLiteral("10004"), QStringLiteral("H"), 1.70, QString()},
        {QStringLiteral("10005"), QStringLiteral("10"), 1.30, QString()},
        {QStringLiteral("10001"), QStringLiteral("D"), 2.35, QString()},
    };

    void SetUp() override {
        for (int id = 10001; id <= 10005; ++id) codes[size_t(id)] = QStringLiteral("0%1").arg(id - 10000);
    }

    KeyLines substitute(const Patterns& patterns) const {
        const KeyLines key = keys::SubstituteKey(patterns, marked, codes, padder);
        EXPECT_EQ(key.odds.size(), key.rows.size());
        for (const QString& t : key.odds) EXPECT_EQ(t, padder(t.trimmed(), keys::kOddsTextDigits)) << Std(t);
        return key;
    }
};

TEST_F(SubstituteKey, GivesOneRowPerPatternWithThePicksInPatternOrder) {
    const KeyLines key = substitute({{1, 2, 3}, {2, 4}, {3, 5, 1}, {6}});
    EXPECT_EQ(key.rows, (QStringList{"10001 H*10002 D*10003 V*", "10002 D*10004 H*", "10003 V*1000510*10001 H*",
                                     "10001 D*"}));
    EXPECT_EQ(Trimmed(key.odds), (QStringList{"3.60", "3.40", "2.34", "2.35"}));
}

TEST_F(SubstituteKey, PatternsOfDifferentLengthsInOneKey) {
    const KeyLines key = substitute({{1}, {1, 2, 3, 4, 5}, {4, 2}});
    EXPECT_EQ(key.rows, (QStringList{"10001 H*", "10001 H*10002 D*10003 V*10004 H*1000510*", "10004 H*10002 D*"}));
    EXPECT_EQ(Trimmed(key.odds), (QStringList{"1.50", "7.96", "3.40"}));
}

TEST_F(SubstituteKey, DropsRowsWithTwoPicksOfOneBanGroup) {
    // Events 10002 and 10005 share a ban group; the table's codes count, not
    // the group texts of the marks.
    codes[10005] = QStringLiteral("02");
    marked[0].groupText = marked[2].groupText = QStringLiteral("07");
    const KeyLines key = substitute({{1, 2, 3},   // kept
                                     {2, 3, 5},   // 10002 and 10005, not neighbours
                                     {1, 1},      // one mark twice
                                     {1, 4, 6},   // two outcomes of one event
                                     {5, 4},      // kept
                                     {1, 5, 2}}); // neighbours in the group
    EXPECT_EQ(key.rows, (QStringList{"10001 H*10002 D*10003 V*", "1000510*10004 H*"}));
    EXPECT_EQ(Trimmed(key.odds), (QStringList{"3.60", "2.21"}));
}

TEST_F(SubstituteKey, NoPatternsGiveAnEmptyKey) {
    const KeyLines key = substitute({});
    EXPECT_TRUE(key.rows.isEmpty());
    EXPECT_TRUE(key.odds.isEmpty());
}

// --- Messages --------------------------------------------------------------------------

TEST(FactoryKeyMessages, EventCountMismatchNamesTheMarkedCount) {
    EXPECT_EQ(keys::EventCountMismatchMessage(5), QStringLiteral("A kulcs nem felel meg az esemény számnak, ami 5 !"));
    EXPECT_EQ(keys::EventCountMismatchMessage(12),
              QStringLiteral("A kulcs nem felel meg az esemény számnak, ami 12 !"));
}

}  // namespace
