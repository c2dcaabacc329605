#include "main/keys/evaluation.h"

#include <gtest/gtest.h>

#include "common/numfmt.h"
#include "main/keys/resultsfile.h"

namespace {

TEST(ResultPicks, SevenCharactersOfThePickLayout) {
    EXPECT_EQ(keys::ResultPick(u"12345", u"H"), QStringLiteral("12345 H"));
    EXPECT_EQ(keys::ResultPick(u"12345", u"10"), QStringLiteral("1234510"));
    EXPECT_EQ(keys::ResultPick(u"12345", u"1X2"), QStringLiteral("12345X2"));
    EXPECT_EQ(keys::ResultPick(u"1234", u"H"), QStringLiteral("1234 H "));    // filled with blanks
    EXPECT_EQ(keys::ResultPick(u"123456", u"H"), QStringLiteral("123456 "));  // cut
}

TEST(ResultPicks, TheSecondMarkOfAGroupIsNamed) {
    using keys::ResultRow;
    const std::vector<ResultRow> rows = {{"10001", "H", "03"}, {"10002", "D", "07"}, {"10003", "V", "04"},
                                         {"10004", "H", "7"},  {"10005", "V", "03"}};
    // "7" and "07" are one group; the first row to repeat a group is named.
    EXPECT_EQ(keys::SecondResultInGroup(rows), std::optional<size_t>(3));
    EXPECT_EQ(keys::SecondResultInGroup(std::span(rows).first(3)), std::nullopt);
    EXPECT_EQ(keys::GroupTwiceMessage(QStringLiteral("10004 H"), QStringLiteral("07")),
              QStringLiteral("10004 H 07 azonosítójú csoportból, több eredmény kijelölve !"));
}

TEST(Evaluation, ARowWinsWhenEveryPickIsAResult) {
    const QSet<QString> results = {"10001 H", "10002 D", "20001 V"};
    const QStringList rows = {
        "10001 H*10002 D*",   // wins
        "10001 H*10003 V*",   // one pick lost
        "10002 D*20001 V",    // the last "*" missing: still every pick
        "10001 h*",           // letter case differs
        "10001 ",             // shorter than a pick: never wins
        "",                   //
        "20001 V*",           // a fixed pick alone
        "10001 H*10002 D*X",  // a rest after the picks is no pick
    };
    const QStringList odds = {"      1.50", "      9.99", "      2.25", "      3.00", "      4.00", "      5.00",
                              "       .5", "      1.25"};
    const keys::Evaluation e = keys::Evaluate(rows, odds, results);
    EXPECT_EQ(e.rows, (QStringList{"10001 H*10002 D*", "10002 D*20001 V", "20001 V*", "10001 H*10002 D*X"}));
    EXPECT_EQ(e.odds, (QStringList{"      1.50", "      2.25", "       .5", "      1.25"}));
    EXPECT_FLOAT_EQ(e.sum, 5.5f);
    EXPECT_EQ(GeneralText(e.sum), QStringLiteral("5.5"));
}

TEST(Evaluation, NoWinnerAndTheSumsShownInGeneralForm) {
    const keys::Evaluation none = keys::Evaluate({"10001 H*"}, {"  2.00"}, {"10002 H"});
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(GeneralText(none.sum), QStringLiteral("0"));
    struct Case {
        float v;
        const char* text;
    } cases[] = {{3.75f, "3.75"}, {0.5f, "0.5"}, {-0.25f, "-0.25"}, {1234.567f, "1234.567"},
                 {12345678.0f, "1.234568E+07"}, {100.0f, "100"}};
    for (const Case& c : cases) EXPECT_EQ(GeneralText(c.v), QLatin1String(c.text)) << c.v;
    // Added up in single precision, one value after the other.
    const keys::Evaluation e = keys::Evaluate({"10001 H*", "10001 H*", "10001 H*"},
                                              {"  0.10", "  0.20", "  0.30"}, {"10001 H"});
    EXPECT_EQ(e.sum, float(double(float(double(float(0.1)) + 0.2)) + 0.3));
}

TEST(ResultsFile, LinesAndRowsReadBack) {
    EXPECT_EQ(keys::ResultsFileLines({2, 5, 11}), (QStringList{" 2 ", " 5 ", " 11 "}));
    struct Case {
        const char* text;
        int offerRowCount;
        std::vector<int> rows;
    } cases[] = {
        {" 2 \r\n 5 \r\n 11 \r\n", 20, {2, 5, 11}},
        {"11\r\n   2   \r\n5", 20, {2, 5, 11}},       // other spacing, any order
        {"3,7\r\n", 20, {3, 7}},                      // a comma separates rows
        {" 5 \r\n 5 \r\n", 20, {5}},                  // a row once
        {" 0 \r\n -3 \r\n x \r\n 20 \r\n 19 \r\n", 20, {19}},  // not rows of the table
        {"", 20, {}},
        {" 2 \r\n", 0, {}},                           // no table
        {"2.4\r\n2.6\r\n", 20, {2, 3}},               // whole numbers
        {"1001\r\n1000\r\n", 1001, {1000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys::ResultRows(ItemReader(QString::fromLatin1(c.text)), c.offerRowCount), c.rows) << c.text;
}

}  // namespace
