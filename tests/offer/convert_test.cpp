// Convert as plain functions: the cleaning of the offer list, the fields of
// the table rows, the decimal comma, the regional number reading and the
// two stops.
#include <gtest/gtest.h>

#include <QStringList>

#include "main/offer/convert.h"

using offer::ConvertOffer;
using offer::ConvertResult;
using offer::ConvertStop;

namespace {

// Calls the offer functions directly, with literal strings and no window, and compares what comes
// back. The small functions come first: cleaning the list, recognising an id, turning the comma
// into a point, reading a number and finding the next group option. The ConvertOffer tests then
// check how these work together on whole lists: the result carries the cleaned list, the table
// rows, the reason for a stop and its message. No state is shared between the tests but the
// constant point separator.
const QString kPoint = QStringLiteral(".");

TEST(CleanOfferList, TrimsAndDropsEmptyHeaderAndFooterRows) {
    // Blanks go before the header words are looked for, so the indented SORSZÁM row is dropped.
    // The match is exact in case and from the first character: the lower-case row stays, "Ügyfé"
    // is too short to match, and a leading tab is no blank, so "\tSORSZÁM" stays untouched.
    const QStringList rows = {"  SORSZÁM Esemény", "Ügyfélszolgálat", "Minimális tét: 100 Ft", "   ", "",
                              " 12345 H Alfa 1,85*01  ", "sorszám kisbetűvel", "Ügyfé", "\tSORSZÁM"};
    EXPECT_EQ(offer::CleanOfferList(rows),
              (QStringList{"12345 H Alfa 1,85*01", "sorszám kisbetűvel", "Ügyfé", "\tSORSZÁM"}));
}

TEST(IsEventIdField, DigitsWithBlanksAround) {
    // Blanks may stand at either end but not between digits, and signs, points and exponents are
    // refused, although a general number reader would take "-1234" or "1e3". A field of blanks
    // alone is no id.
    struct Case {
        const char16_t* field;
        bool id;
    } cases[] = {{u"12345", true}, {u" 1234", true}, {u"123  ", true}, {u"00000", true},
                 {u"12 34", false}, {u"-1234", false}, {u"+1234", false}, {u"1.234", false},
                 {u"1234a", false}, {u"1e3  ", false}, {u"", false}, {u"     ", false}};
    for (const Case& c : cases)
        EXPECT_EQ(offer::IsEventIdField(c.field), c.id) << QString::fromUtf16(c.field).toStdString();
}

TEST(WithDecimalPoint, RightmostCommaOfTheLastTenCharacters) {
    EXPECT_EQ(offer::WithDecimalPoint("12345 H Alfa 1,85*01"), "12345 H Alfa 1.85*01");
    // The last ten characters are "," to "1" of "a,b 1,85*01" without its "a", so both commas lie
    // in the range and the rightmost one alone changes.
    EXPECT_EQ(offer::WithDecimalPoint("12345 H a,b 1,85*01"), "12345 H a,b 1.85*01");
    EXPECT_EQ(offer::WithDecimalPoint("12345 H a 1,1,5*01"), "12345 H a 1,1.5*01");
    // a comma further back stays
    EXPECT_EQ(offer::WithDecimalPoint("12,45 H Alfa csapat*01"), "12,45 H Alfa csapat*01");
    // A text shorter than ten characters is searched whole.
    EXPECT_EQ(offer::WithDecimalPoint(","), ".");
}

TEST(RegionalSingle, ReadsWithTheSystemSeparatorOnly) {
    // An empty optional means the text is no number with this separator, which differs from a
    // value of 0. With an empty separator whole numbers still read, but "1.85" does not.
    struct Case {
        const char16_t* text;
        const char16_t* separator;
        std::optional<float> value;
    } cases[] = {
        {u"1.85", u".", 1.85f},   {u"1,85", u",", 1.85f},  {u" 2 ", u".", 2.0f},
        {u"-1.5", u".", -1.5f},   {u"+3", u".", 3.0f},     {u".5", u".", 0.5f},
        {u"5.", u".", 5.0f},      {u"125.00", u".", 125.0f},
        {u"1.85", u",", std::nullopt}, {u"1,85", u".", std::nullopt},
        {u"1.2.3", u".", std::nullopt}, {u"abc", u".", std::nullopt}, {u"", u".", std::nullopt},
        {u".", u".", std::nullopt}, {u"-", u".", std::nullopt}, {u"1 5", u".", std::nullopt},
        {u"1.85", u"", std::nullopt}, {u"7", u"", 7.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offer::RegionalSingle(c.text, c.separator), c.value)
            << QString::fromUtf16(c.text).toStdString() << " / " << QString::fromUtf16(c.separator).toStdString();
}

TEST(GroupOptionAfter, OneAboveTheGroupOrNothing) {
    // The result is the caption of the next group option, and 0 stands for a code that is no
    // number. "20" gives 21 here: whether such an option exists is left to the caller.
    EXPECT_EQ(offer::GroupOptionAfter(u"05"), 6);
    EXPECT_EQ(offer::GroupOptionAfter(u"00"), 1);
    EXPECT_EQ(offer::GroupOptionAfter(u"20"), 21);
    EXPECT_EQ(offer::GroupOptionAfter(u"ab"), 0);
    EXPECT_EQ(offer::GroupOptionAfter(u"-1"), 0);
}

TEST(ConvertOffer, FieldsOfTheTableRows) {
    const QStringList offer = {
        "12345 H Alfa 1,85*01",
        "12345 D Döntetlen  3,40*01",
        "23456ABC Gamma - Delta 125,00*02",   // six odds characters: the last five count
        "34567 V Epszilon nincs*03",          // no odds: the letters, value 0
        "45678 H Zéta  2.1*04",
    };
    const ConvertResult c = ConvertOffer(offer, kPoint);
    EXPECT_EQ(c.stop, ConvertStop::None);
    EXPECT_EQ(c.offer, offer);  // the commas stay in the list
    ASSERT_EQ(c.rows.size(), 5u);
    // With "*" and the group taking the last three characters, the odds are the five before them,
    // trimmed: "125,00*02" gives "25,00" and so 25.00, and "  2.1*04" gives "2.1". The outcome is
    // characters six to eight, trimmed, so "ABC" may follow the id without a blank.
    struct Expected {
        const char* id;
        const char* outcome;
        const char* odds;
        const char* group;
        int eventId;
        float value;
    } expected[] = {
        {"12345", "H", "1.85", "01", 12345, 1.85f},  {"12345", "D", "3.40", "01", 12345, 3.4f},
        {"23456", "ABC", "25.00", "02", 23456, 25.0f}, {"34567", "V", "nincs", "03", 34567, 0.0f},
        {"45678", "H", "2.1", "04", 45678, 2.1f},
    };
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.rows[i].id, expected[i].id);
        EXPECT_EQ(c.rows[i].outcome, expected[i].outcome);
        EXPECT_EQ(c.rows[i].odds, expected[i].odds);
        EXPECT_EQ(c.rows[i].group, expected[i].group);
        EXPECT_EQ(c.rows[i].eventId, expected[i].eventId);
        // The floats are compared exactly: the value read must be the float nearest to the decimal
        // text, as the literal is.
        EXPECT_EQ(c.rows[i].value, expected[i].value);
    }
}

TEST(ConvertOffer, CommaSeparatorReadsNoOddsWithAPoint) {
    // The odds text gets its point whatever the separator is, so a system with a decimal comma
    // cannot read "1.85" and the value falls back to 0 while the text stays.
    const ConvertResult c = ConvertOffer({"12345 H Alfa 1,85*01"}, u",");
    ASSERT_EQ(c.rows.size(), 1u);
    EXPECT_EQ(c.rows[0].odds, "1.85");
    EXPECT_EQ(c.rows[0].value, 0.0f);
}

TEST(ConvertOffer, SkippedRowsTakeNoRow) {
    // A skipped row is no error: the stop stays None, the row stays in the list, and the rows
    // after it are still converted.
    const QStringList offer = {
        "12345-H Alfa 1,85*01",   // sixth character "-"
        "Esemény H Alfa 1,85*01", // no event id
        "1234x H Alfa 1,85*01",
        "1234",                   // too short for the fields
        "23456 V Béta 2,20*02",
    };
    const ConvertResult c = ConvertOffer(offer, kPoint);
    EXPECT_EQ(c.offer, offer);
    ASSERT_EQ(c.rows.size(), 1u);
    EXPECT_EQ(c.rows[0].id, "23456");
    EXPECT_EQ(c.stop, ConvertStop::None);
}

TEST(ConvertOffer, ShortRowsKeepEveryField) {
    // A row needs the five id characters, five odds characters, "*" and the
    // group: 13 characters. Shorter rows are left out of the table.
    struct Case {
        const char* row;
        // Characters six to eight of "12345 1,85*03" are " 1,", hence the outcome "1,". It keeps
        // its comma although the odds read "1.85", so the outcome comes from the row as it stood
        // in the list.
        const char* outcome;  // nullptr: no table row
        const char* odds;
        const char* group;
    } cases[] = {
        {"12345 H 1,85*01", "H", "1.85", "01"},     // 15
        {"12345 1,85*03", "1,", "1.85", "03"},       // 13: the outcome runs into the odds
        {"12345 1,8*04", nullptr, nullptr, nullptr}, // 12: the odds would begin in the id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const ConvertResult r = ConvertOffer({QString::fromUtf8(c.row)}, kPoint);
        EXPECT_EQ(r.stop, ConvertStop::None);
        if (!c.outcome) {
            EXPECT_TRUE(r.rows.empty());
            continue;
        }
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0].id, "12345");
        EXPECT_EQ(r.rows[0].eventId, 12345);
        EXPECT_EQ(r.rows[0].outcome, c.outcome);
        EXPECT_EQ(r.rows[0].odds, c.odds);
        EXPECT_EQ(r.rows[0].value, 1.85f);
        EXPECT_EQ(r.rows[0].group, c.group);
    }
}

TEST(ConvertOffer, SixDigitIdStops) {
    // The indented second row is trimmed before its id is looked at, and the message quotes it
    // trimmed. The row before it stays in the result, and the good row after it is not converted.
    const QStringList offer = {"12345 H Alfa 1,85*01", "  123456 H Béta 2,00*02", "34567 V Gamma 3,00*03"};
    const ConvertResult c = ConvertOffer(offer, kPoint);
    EXPECT_EQ(c.stop, ConvertStop::LongEventId);
    EXPECT_EQ(c.message, QStringLiteral("Az azonosító nem 5 jegyű!") + QChar(13) + "123456 H Béta 2,00*02");
    ASSERT_EQ(c.rows.size(), 1u);
    EXPECT_EQ(c.offer.size(), 3);  // the whole list is cleaned all the same
}

TEST(ConvertOffer, AtMostAThousandRows) {
    QStringList offer;
    // The ids run from 10000 to 10999, so they keep five digits and none of them causes the other
    // stop.
    for (int i = 0; i < 1000; ++i) offer << QStringLiteral("%1 H Csapat 1,50*01").arg(10000 + i);
    ConvertResult c = ConvertOffer(offer, kPoint);
    EXPECT_EQ(c.stop, ConvertStop::None);
    EXPECT_EQ(c.rows.size(), 1000u);

    // The table already holds 1000 rows here. The first added row has "-" as its sixth character
    // and needs no place; the second would be table row 1001 and brings the stop.
    offer << QStringLiteral("12345-skipped rows do not count") << QStringLiteral("99999 H Utolsó 2,00*01");
    c = ConvertOffer(offer, kPoint);
    EXPECT_EQ(c.stop, ConvertStop::TableFull);
    EXPECT_EQ(c.message, QStringLiteral("Az ajánlat több mint 1000 sort tartalmaz!") + QChar(13) +
                             "Csak az első 1000 sor került a táblázatba.");
    EXPECT_EQ(c.rows.size(), 1000u);
    EXPECT_EQ(c.rows.back().id, "10999");
    EXPECT_EQ(c.offer, offer);  // the list is cleaned to its end all the same
}

}  // namespace
