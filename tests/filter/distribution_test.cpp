#include "filter/distribution.h"

#include <gtest/gtest.h>

#include "filter/keyload.h"

using namespace zuzeze;

namespace {

// The table of rows, with the events numbered from the rows themselves.
QStringList TableOf(const QStringList& rows) {
    const EventNumbering n = NumberEvents(rows);
    return DistributionLines(rows, n.eventIndex, n.eventCount);
}

// The table of `rows` with the events numbered from `numbered`: a filtered
// key tabulated against the loaded key's numbering.
QStringList TableOf(const QStringList& rows, const QStringList& numbered) {
    const EventNumbering n = NumberEvents(numbered);
    return DistributionLines(rows, n.eventIndex, n.eventCount);
}

QString Pick(int id, QChar outcome) {
    return QStringLiteral("%1 %2*").arg(id, 5, 10, QLatin1Char('0')).arg(outcome);
}

TEST(DistributionTable, OneRowTwoEventsByteForByte) {
    const QStringList lines = TableOf({QStringLiteral("00123 H*00456 V*")});
    const QStringList expected = {
        QStringLiteral(" Azon.    db     H      D      V"),
        QString(),
        QStringLiteral("00123   01   001   ___   ___   "),
        QStringLiteral("00456   01   ___   ___   001   "),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(DistributionHeader().size(), 32);
}

TEST(DistributionTable, EventsInTheOrderTheyFirstAppear) {
    const QStringList lines = TableOf({QStringLiteral("00001 H*00005 D*"), QStringLiteral("00002 H*00003 V*")});
    EXPECT_EQ(lines.mid(2), (QStringList{
                                "00001   01   001   ___   ___   ",
                                "00005   01   ___   001   ___   ",
                                "00002   01   001   ___   ___   ",
                                "00003   01   ___   ___   001   ",
                            }));
}

TEST(DistributionTable, EveryPickCountsAndOutcomesSplitTheCount) {
    // Event 00007 twice in one row counts twice; the three outcome counts add
    // up to the "db" count.
    const QStringList lines = TableOf({
        QStringLiteral("00007 H*00007 D*00009 V*"),
        QStringLiteral("00007 V*00009 V*"),
        QStringLiteral("00009 D*"),
    });
    EXPECT_EQ(lines.mid(2), (QStringList{
                                "00007   03   001   001   001   ",
                                "00009   03   ___   001   002   ",
                            }));
}

TEST(DistributionTable, CountsOfAHundredAndMore) {
    // 123 picks of event 00042: 100 "H", 23 "D", no "V".
    QStringList rows;
    for (int i = 0; i < 100; ++i) rows << Pick(42, u'H');
    for (int i = 0; i < 23; ++i) rows << Pick(42, u'D');
    // And 1000 picks of event 00043 in one row: four digits.
    QString wide;
    for (int i = 0; i < 1000; ++i) wide += Pick(43, u'V');
    rows << wide;
    const QStringList lines = TableOf(rows);
    EXPECT_EQ(lines.mid(2), (QStringList{
                                "00042   123   100   023   ___   ",
                                "00043   1000   ___   ___   1000   ",
                            }));
}

TEST(DistributionTable, CountersHoldAFullKeyOfTwentyPicks) {
    // 32,767 rows of 20 picks, every pick of event 00001: 655,340 picks,
    // far beyond a 16-bit count.
    QString row;
    for (int k = 0; k < 20; ++k) row += Pick(1, k < 10 ? u'H' : (k < 15 ? u'D' : u'V'));
    const QStringList rows(32767, row);
    const QStringList lines = TableOf(rows);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], QStringLiteral("00001   655340   327670   163835   163835   "));
}

// The filtered key against the loaded key's numbering: an event of the
// loaded key that the rows do not name gets no line, and the others keep
// the loaded key's order.
TEST(DistributionTable, AnEventWithoutPicksGetsNoLine) {
    const QStringList loaded = {QStringLiteral("00001 H*00002 D*"), QStringLiteral("00003 V*00004 H*")};
    const QStringList filtered = {QStringLiteral("00003 V*00004 H*"), QStringLiteral("00001 D*00004 H*")};
    EXPECT_EQ(TableOf(filtered, loaded).mid(2), (QStringList{
                                                    "00001   01   ___   001   ___   ",
                                                    "00003   01   ___   ___   001   ",
                                                    "00004   02   002   ___   ___   ",
                                                }));
    // No row names any event: the header and the empty line only.
    EXPECT_EQ(TableOf({QStringLiteral("00777 H*")}, loaded), (QStringList{DistributionHeader(), QString()}));
}

// A pick whose id is not five digits names no event, even when the event
// numbering gave its leading number (0 for "0a123", 12 for " 0012") a
// number; a pick of an event that is not numbered counts nowhere.
TEST(DistributionTable, PicksThatNameNoNumberedEvent) {
    const QStringList numbered = {QStringLiteral("00000 H*00012 D*00099 V*")};
    struct Case {
        const char* row;
        QStringList lines;
    } cases[] = {
        {"0a123 H*00012 D*", {"00012   01   ___   001   ___   "}},
        {" 0012 H*00099 V*", {"00099   01   ___   ___   001   "}},
        {"1234H H*00000 D*", {"00000   01   ___   001   ___   "}},
        {"00500 H*00012 D*", {"00012   01   ___   001   ___   "}},
        {"99999 V*", {}},
        // The last pick without its "*" still counts; a piece too short to
        // be a pick does not.
        {"00012 D*00099 V", {"00012   01   ___   001   ___   ", "00099   01   ___   ___   001   "}},
        {"00012 D*000", {"00012   01   ___   001   ___   "}},
        // Outcome letters are told apart by case; another letter adds to no outcome.
        {"00012 d*00099 X*", {"00012   01   ___   ___   ___   ", "00099   01   ___   ___   ___   "}},
    };
    for (const Case& c : cases) {
        const QStringList lines = TableOf({QString::fromLatin1(c.row)}, numbered);
        ASSERT_GE(lines.size(), 2) << c.row;
        EXPECT_EQ(lines.mid(2), c.lines) << c.row;
    }
}

TEST(DistributionTable, NoNumberingGivesTheHeadingOnly) {
    const EventNumbering none = NumberEvents({});
    EXPECT_EQ(DistributionLines({QStringLiteral("00001 H*")}, none.eventIndex, 0),
              (QStringList{DistributionHeader(), QString()}));
    // A count beyond the index's numbering: events numbered 1 and 2 only.
    const EventNumbering two = NumberEvents({QStringLiteral("00001 H*00002 D*")});
    EXPECT_EQ(DistributionLines({QStringLiteral("00002 D*00001 H*")}, two.eventIndex, 1).mid(2),
              QStringList{QStringLiteral("00001   01   001   ___   ___   ")});
}

TEST(DistributionTable, MoreThanAThousandEventsEachGetTheirLine) {
    // 1200 events, one row each; event i has i % 3 + 1 picks.
    QStringList rows;
    for (int e = 1; e <= 1200; ++e) {
        QString row;
        for (int k = 0; k <= e % 3; ++k) row += Pick(10000 + e, QChar(u"HDV"[k]));
        rows << row;
    }
    const QStringList lines = TableOf(rows);
    ASSERT_EQ(lines.size(), 2 + 1200);
    EXPECT_EQ(lines[2], QStringLiteral("10001   02   001   001   ___   "));
    EXPECT_EQ(lines[2 + 999], QStringLiteral("11000   02   001   001   ___   "));
    EXPECT_EQ(lines[2 + 1099], QStringLiteral("11100   03   001   001   001   "));
    EXPECT_EQ(lines[2 + 1199], QStringLiteral("11200   01   001   ___   ___   "));
}

}  // namespace
