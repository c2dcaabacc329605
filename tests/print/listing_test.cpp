// The A4 key listing as plain functions: the pick entries, the listing lines
// of the key rows (continuation lines of long rows), the lines a column holds
// for the rows-per-page field, and the printer steps of the listing (page
// headers, columns, right-aligned line numbers).
#include "print/listing.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <vector>

using namespace varprinto;
using Kind = ListingStep::Kind;

namespace {

std::string Shown(const QStringList& lines) { return ("[" + lines.join(QStringLiteral("|")) + "]").toStdString(); }

// The outcome field of pick i of the test rows: the letters with their blank
// in front, and a two-digit code.
QString Outcome(int i) {
    static const char* const kFields[] = {" H", " D", " V", "12"};
    return QString::fromLatin1(kFields[(i - 1) % 4]);
}
// A key row of n picks with the event ids 1 to n.
QString Row(int n) {
    QString row;
    for (int i = 1; i <= n; ++i) row += QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')) + Outcome(i) + u'*';
    return row;
}
// Picks `from` to `to` of Row(n) as the listing shows them, one blank
// between two picks.
QString Entries(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << QStringLiteral("%1:").arg(i, 5, 10, QLatin1Char('0')) + Outcome(i);
    return out.join(u' ');
}

TEST(ListingPickEntry, IdColonOutcomeFieldAndABlank) {
    struct Case {
        const char* pick;
        const char* entry;
    } cases[] = {
        {"00001 H*", "00001: H "},
        {"12345 D*", "12345: D "},
        {"99999 V*", "99999: V "},
        {"0000112*", "00001:12 "},  // a two-digit code directly after the colon
        {"54321 V", "54321: V "},   // the last pick of a row without its "*"
        {"10000 V*", "10000: V "},
    };
    for (const Case& c : cases) EXPECT_EQ(PickEntry(QString::fromLatin1(c.pick)), QString::fromLatin1(c.entry)) << c.pick;
}

TEST(ListingLines, FirstLineElevenPicksThenNineAPerContinuationLine) {
    ASSERT_EQ(ListingLines({Row(3)}), QStringList{QStringLiteral("00001: H 00002: D 00003: V")});
    ASSERT_EQ(ListingLines({Row(3)}).front().size(), 26);
    ASSERT_EQ(ListingLines({Row(4)}), QStringList{QStringLiteral("00001: H 00002: D 00003: V 00004:12")});
    struct Case {
        int picks;
        QStringList lines;
    } cases[] = {
        {1, {Entries(1, 1)}},
        {10, {Entries(1, 10)}},
        {11, {Entries(1, 11)}},
        {12, {Entries(1, 11), "*" + Entries(12, 12)}},
        {20, {Entries(1, 11), "*" + Entries(12, 20)}},
        // Picks after the 20th go on to further continuation lines.
        {21, {Entries(1, 11), "*" + Entries(12, 20), "*" + Entries(21, 21)}},
        {25, {Entries(1, 11), "*" + Entries(12, 20), "*" + Entries(21, 25)}},
        {29, {Entries(1, 11), "*" + Entries(12, 20), "*" + Entries(21, 29)}},
        {30, {Entries(1, 11), "*" + Entries(12, 20), "*" + Entries(21, 29), "*" + Entries(30, 30)}},
        {40, {Entries(1, 11), "*" + Entries(12, 20), "*" + Entries(21, 29), "*" + Entries(30, 38), "*" + Entries(39, 40)}},
    };
    for (const Case& c : cases) {
        const QStringList lines = ListingLines({Row(c.picks)});
        EXPECT_EQ(lines, c.lines) << c.picks << " picks: " << Shown(lines);
    }
    // The continuation line as it reads.
    EXPECT_EQ(ListingLines({Row(12)}).back(), QStringLiteral("*00012:12"));
    EXPECT_EQ(ListingLines({Row(13)}).back(), QStringLiteral("*00012:12 00013: H"));
}

TEST(ListingLines, RowsFollowEachOtherWithTheirContinuationLines) {
    const QStringList lines = ListingLines({Row(2), Row(25), QStringLiteral("12345 V*23456 D"), Row(12)});
    EXPECT_EQ(lines, QStringList({Entries(1, 2), Entries(1, 11), "*" + Entries(12, 20), "*" + Entries(21, 25),
                                  QStringLiteral("12345: V 23456: D"), Entries(1, 11), "*" + Entries(12, 12)}))
        << Shown(lines);
    EXPECT_TRUE(ListingLines({}).isEmpty());
}

TEST(ListingLinesPerColumn, LeadingNumberRoundedUpElseSixty) {
    struct Case {
        const char* field;
        int lines;
    } cases[] = {
        {"60", 60}, {"60.5", 61}, {"1", 1}, {"0.2", 1}, {"45", 45}, {" 45", 45}, {"45 sor", 45}, {"2,5", 2},
        {"120", 120}, {"1e3", 1000},
        // No number above 0: the loop over the lines would never end.
        {"", 60}, {"0", 60}, {"-5", 60}, {"abc", 60}, {"-0.5", 60}, {"1e999", 60}, {"1e12", 60},
    };
    for (const Case& c : cases) EXPECT_EQ(LinesPerColumn(QString::fromUtf8(c.field)), c.lines) << '"' << c.field << '"';
}

// --- The plan ---------------------------------------------------------------------------------------------------

std::string Describe(const ListingStep& s) {
    switch (s.kind) {
    case Kind::NewPage: return "NewPage";
    case Kind::Bold: return s.value != 0 ? "Bold on" : "Bold off";
    case Kind::EmptyLine: return "EmptyLine";
    case Kind::SetX: return "SetX " + QString::number(s.value).toStdString();
    case Kind::SetY: return "SetY " + QString::number(s.value).toStdString();
    case Kind::Print: return "Print \"" + s.text.toStdString() + (s.keepLine ? "\" keep" : "\"");
    }
    return "?";
}
std::vector<std::string> Described(const std::vector<ListingStep>& steps) {
    std::vector<std::string> out;
    for (const ListingStep& s : steps) out.push_back(Describe(s));
    return out;
}

const QString kHeader = QStringLiteral("Fejléc");
const QString kDate = QStringLiteral("2026-01-02");
double Width100(const QString& text) { return 100.0 * double(text.size()); }
double NoWidth(const QString&) { return 0; }

std::vector<std::string> PageHeader(bool first) {
    std::vector<std::string> out;
    if (!first) out.push_back("NewPage");
    for (const char* s : {"Bold on", "EmptyLine", "SetX 1200", "Print \"Fejléc\" keep", "SetX 8400",
                          "Print \"2026-01-02\"", "Bold off", "EmptyLine"})
        out.push_back(s);
    return out;
}

TEST(ListingPlan, HeaderOncePerPageAndColumnsSideBySide) {
    // Lines of 2 characters: columns of 8 cells, 11 to the page; two lines a
    // column. The third line starts the second column, without a header.
    std::vector<std::string> expected = PageHeader(true);
    for (const char* s : {"SetY 1200", "SetX 300", "Print \"  1. \" keep", "Print \"L1\"",  //
                          "SetY 1440", "SetX 300", "Print \"  2. \" keep", "Print \"L2\"",  //
                          "SetY 1200", "SetX 1260", "Print \"  3. \" keep", "Print \"L3\""})
        expected.push_back(s);
    EXPECT_EQ(Described(ListingPlan({"L1", "L2", "L3"}, 2, kHeader, kDate, Width100)), expected);
}

TEST(ListingPlan, OneColumnAPageWhenTheFirstLineIsWide) {
    // 85 characters and 6 cells of space are more than the 90 cells of a
    // page: one column, one line a column, so a page for every line. Later
    // lines, narrow or wide, do not change the columns.
    const QString wide(85, u'x');
    std::vector<std::string> expected;
    const QString lines[] = {wide, QStringLiteral("b"), QString(200, u'c')};
    for (int k = 1; k <= 3; ++k) {
        const std::vector<std::string> header = PageHeader(k == 1);
        expected.insert(expected.end(), header.begin(), header.end());
        expected.push_back("SetY 1200");
        expected.push_back("SetX 300");
        expected.push_back("Print \"  " + std::to_string(k) + ". \" keep");
        expected.push_back("Print \"" + lines[k - 1].toStdString() + "\"");
    }
    EXPECT_EQ(Described(ListingPlan({lines[0], lines[1], lines[2]}, 1, kHeader, kDate, Width100)), expected);
}

// The column starts of every page (twips): the SetX before each line number,
// less the 600 the numbers are aligned against (a measurer of no width).
std::vector<std::vector<double>> ColumnStarts(const std::vector<ListingStep>& steps) {
    std::vector<std::vector<double>> pages(1);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].kind == Kind::NewPage) pages.emplace_back();
        if (steps[i].kind == Kind::SetY && i + 1 < steps.size() && steps[i + 1].kind == Kind::SetX) {
            const double x0 = steps[i + 1].value - 600;
            if (pages.back().empty() || pages.back().back() != x0) pages.back().push_back(x0);
        }
    }
    return pages;
}

TEST(ListingPlan, ColumnsAsWideAsTheFirstLine) {
    struct Case {
        int picks;
        std::vector<double> starts;
    } cases[] = {
        {1, {0, 1680, 3360, 5040, 6720, 8400}},  // 8 characters: 14 cells a column
        {2, {0, 2760, 5520}},
        {3, {0, 3840}},
        {4, {0, 4920}},
        {5, {0}}, {6, {0}}, {9, {0}}, {10, {0}}, {11, {0}},
        {12, {0}},  // the first line has 11 picks
        {25, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picks);
        // Two lines a column; every column of the first page full, one line
        // on the second page.
        const QStringList all = ListingLines(QStringList(20, Row(c.picks)));
        const QStringList lines = all.mid(0, qsizetype(2 * c.starts.size() + 1));
        const auto pages = ColumnStarts(ListingPlan(lines, 2, kHeader, kDate, NoWidth));
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0], c.starts);
        EXPECT_EQ(pages[1], std::vector<double>{0});
    }
}

TEST(ListingPlan, NumbersRightAlignedInThreeCharactersOrMore) {
    QStringList lines;
    for (int i = 0; i < 1234; ++i) lines << QStringLiteral("00001: H");
    QStringList measured;
    const std::vector<ListingStep> steps =
        ListingPlan(lines, 2000, kHeader, kDate, [&measured](const QString& number) {
            measured << number;
            return 100.0 * double(number.size());
        });
    // The numbers in order: SetY, SetX, the number, the line, after the header.
    ASSERT_EQ(steps.size(), 8 + 4 * 1234u);
    ASSERT_EQ(measured.size(), 1234);
    struct Case {
        int k;
        const char* number;
    } cases[] = {{1, "  1"}, {9, "  9"}, {10, " 10"}, {99, " 99"}, {100, "100"}, {999, "999"}, {1000, "1000"}, {1234, "1234"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const size_t at = 8 + 4 * size_t(c.k - 1);
        const QString number = QString::fromLatin1(c.number);
        EXPECT_EQ(measured[c.k - 1], number);
        EXPECT_EQ(Describe(steps[at]), "SetY " + std::to_string((c.k + 4) * 240));
        EXPECT_EQ(steps[at + 1].kind, Kind::SetX);
        EXPECT_EQ(steps[at + 1].value, 600 - 100 * number.size());
        EXPECT_EQ(Describe(steps[at + 2]), "Print \"" + number.toStdString() + ". \" keep");
        EXPECT_EQ(Describe(steps[at + 3]), "Print \"00001: H\"");
    }
}

TEST(ListingPlan, NothingForNoLines) { EXPECT_TRUE(ListingPlan({}, 60, kHeader, kDate, Width100).empty()); }

}  // namespace
