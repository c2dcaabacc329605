// Offer files and the offer editor's text as plain functions: the bytes a
// saved offer list takes, the rows a reload reads back, the ban-group option
// after the last row, and the editor's text in both directions.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <optional>

#include "main/offer/offerfile.h"

using namespace Qt::StringLiterals;

namespace {

// Only a truly empty row is left out: the row of three blanks still gets its own line. Each row
// that is written ends in CR LF, the last one too, so the six rows here give three lines.
TEST(OfferFileBytes, EachNonEmptyRowInCodePage1250WithCrLf) {
    const QStringList rows = {"12345 H Újpest – Győri ETO 1,85*01", "", "   ", "", "23456 V Béta 2,40*02", ""};
    // Ú 0xDA, – 0x96, ő 0xF5, é 0xE9; the row of blanks stays as it is.
    const QByteArray expected("12345 H \xDAjpest \x96 Gy\xF5ri ETO 1,85*01\r\n"
                              "   \r\n"
                              "23456 V B\xE9ta 2,40*02\r\n");
    EXPECT_EQ(offer::OfferFileBytes(rows), expected);
    // No rows and nothing but empty rows both give zero bytes, not a lone CR LF, which a reload
    // would read as one empty row.
    EXPECT_EQ(offer::OfferFileBytes({}), QByteArray());
    EXPECT_EQ(offer::OfferFileBytes({"", ""}), QByteArray());
    // Other accents of the code page: ű 0xFB, Ő 0xD5, Ű 0xDB, á 0xE1.
    EXPECT_EQ(offer::OfferFileBytes({"űŐŰá"}), QByteArray("\xFB\xD5\xDB\xE1\r\n"));
}

// CR LF, a lone LF and a lone CR each end one line, and text after the last line end still counts
// as a row. In the mixed case, CR LF closes "a", the next LF closes an empty row, CR closes "b",
// the second CR an empty row, LF closes "c", CR LF another empty row, and "d" ends with the data.
// Zero bytes give no row, while a single CR LF gives one empty row.
TEST(OfferFileRows, EveryLineEmptyOnesToo) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList rows;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"no final line end", "a\r\nb", {"a", "b"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\n\nb\r\rc\n\r\nd", {"a", "", "b", "", "c", "", "d"}},
        {"empty lines kept", "\r\n\r\nx\r\n\r\n", {"", "", "x", ""}},
        {"blanks kept", "  a  \r\n   \r\n", {"  a  ", "   "}},
        {"one line end", "\r\n", {""}},
        {"nothing", "", {}},
        {"code page", "12345 H \xDAjpest \x96 Gy\xF5ri ETO 1,85*01\r\n", {"12345 H Újpest – Győri ETO 1,85*01"}},
    };
    for (const Case& c : cases) EXPECT_EQ(offer::OfferFileRows(c.bytes), c.rows) << c.what;
}

// The round trip is not exact: the empty row is lost on saving, not on reading, while the row of
// one blank comes back.
TEST(OfferFileRows, ReadsBackWhatWasSavedLessEmptyRows) {
    const QStringList rows = {"12345 H Újpest – Győri ETO 1,85*01", "", " ", "34567 D Döntetlen 3,10*19"};
    // The parentheses around the expected list keep the commas inside its braces from splitting
    // the macro's arguments.
    EXPECT_EQ(offer::OfferFileRows(offer::OfferFileBytes(rows)),
              (QStringList{"12345 H Újpest – Győri ETO 1,85*01", " ", "34567 D Döntetlen 3,10*19"}));
}

// The expected values fit reading the last two characters as a number: "07" gives 7, and text that
// is no number, such as "at" or "*5", gives 0. Results outside 0 to 19 give no option, so "20" and
// the "-1" of "x-1" both yield nullopt. An empty row gives 0.
TEST(GroupOptionOfLastRow, TheNextGroupAfterTheLastRowsGroup) {
    struct Case {
        const char16_t* row;
        std::optional<int> option;
    } cases[] = {
        {u"12345 H Alfa 1,85*07", 7},  {u"12345 H Alfa 1,85*19", 19}, {u"12345 H Alfa 1,85*00", 0},
        {u"12345 H Alfa 1,85*01", 1},  {u"12345 H Alfa 1,85*20", std::nullopt},
        {u"12345 H Alfa 1,85*99", std::nullopt},
        {u"", 0},                       {u"Alfa csapat", 0}, {u"B", 0}, {u"7", 7},
        {u"*5", 0},                     {u"x-1", std::nullopt},
    };
    // The row itself labels a failed case, turned into a std::string so that the test output can
    // print it.
    for (const Case& c : cases)
        EXPECT_EQ(offer::GroupOptionOfLastRow(c.row), c.option) << QString::fromUtf16(c.row).toStdString();
}

TEST(OfferFileBytes, NoBreakSpaceIsByteA0) {
    const QStringList rows = {u"12345 H Alfa\u00A0Beta  1,85*01"_s, u"23456 H Gamma  2,00*02\u00A0"_s};
    // In the expected bytes the literal is split after \xA0 because a hex escape takes every hex
    // digit that follows, and the "Be" of "Beta" would be read as part of it.
    const QByteArray bytes = offer::OfferFileBytes(rows);
    EXPECT_EQ(bytes, QByteArray("12345 H Alfa\xA0" "Beta  1,85*01\r\n23456 H Gamma  2,00*02\xA0\r\n"));
    EXPECT_EQ(offer::OfferFileRows(bytes), rows);
}

// Header rows are recognised even behind leading blanks, as "  SORSZÁM Esemény" shows, but the
// match is case-sensitive and needs the whole header word: "sorszám" and the shortened "Ügyfé"
// stay as ordinary rows.
TEST(EditorText, TrimmedRowsWithoutEmptyAndHeaderRows) {
    const QStringList rows = {"  12345 H Alfa 1,85*01  ", "", "   ", "Ügyfélszolgálat: 123", "  SORSZÁM Esemény",
                              "Minimális tét: 200 Ft", "\t23456 V Béta 2,40*02", "B", "sorszám", "Ügyfé"};
    // Only blanks are trimmed: the tab stays (the editor's "Kész" makes it a
    // blank and trims it then).
    EXPECT_EQ(offer::EditorText(rows),
              QStringLiteral("12345 H Alfa 1,85*01\r\n\t23456 V Béta 2,40*02\r\nB\r\nsorszám\r\nÜgyfé\r\n"));
    EXPECT_EQ(offer::EditorText({}), QString());
    EXPECT_EQ(offer::EditorText({"", "  "}), QString());
}

// Unlike in OfferFileRows, only CR ends a line here; LF is dropped wherever it stands, so "a\nb"
// joins into "ab". Tabs become blanks before trimming, which is why "\t\tb\t" gives "b" and a line
// of tabs is skipped. Header rows are not filtered in this direction.
TEST(EditorRows, LinesOfTheEditedText) {
    struct Case {
        const char* what;
        QString text;
        QStringList rows;
    } cases[] = {
        {"CR LF lines", "a\r\nb\r\n", {"a", "b"}},
        {"last line without line end", "a\r\nb", {"a", "b"}},
        {"tab is a blank", "12345\tH\tAlfa 1,85*01\r\n", {"12345 H Alfa 1,85*01"}},
        {"trimmed", "  a  \r\n\t\tb\t\r\n", {"a", "b"}},
        {"empty and blank lines skipped", "\r\n\r\n  \r\n\t\r\na\r\n\r\n", {"a"}},
        {"B line kept", "a\r\nB\r\nb", {"a", "B", "b"}},
        {"LF ignored", "a\nb\r\nc\n", {"ab", "c"}},
        {"lone CR ends a line", "a\rb\rc", {"a", "b", "c"}},
        {"header rows kept", "SORSZÁM\r\nÜgyfél", {"SORSZÁM", "Ügyfél"}},
        {"nothing", "", {}},
        {"blanks only", "   ", {}},
        // Only blanks are trimmed: no-break spaces and other white space stay.
        {"no-break space inside", u"12345 H Alfa\u00A0Beta  1,85*01\r\n"_s, {u"12345 H Alfa\u00A0Beta  1,85*01"_s}},
        {"no-break space at the end", u" 23456 H Gamma  2,00*02\u00A0 \r\n"_s, {u"23456 H Gamma  2,00*02\u00A0"_s}},
        {"no-break space only", u"\u00A0\r\n"_s, {u"\u00A0"_s}},
        {"other white space at the ends", u"\u2003a\u000B\r\n"_s, {u"\u2003a\u000B"_s}},
    };
    for (const Case& c : cases) EXPECT_EQ(offer::EditorRows(c.text), c.rows) << c.what;
}

// The two functions share the clean-up: EditorText trims the outer blanks, and the tabs around the
// last row go only in EditorRows. No-break spaces pass through both, even at the start or end of a
// row, so all seven rows return in order.
TEST(EditorRows, EditorTextReadBackKeepsTheOfferRows) {
    const QStringList rows = {" 12345 H Alfa 1,85*01", "B", "23456 V Béta 2,40*02 ",
                              u"12345 H Alfa\u00A0Beta  1,85*01"_s, u"23456 H Gamma  2,00*02\u00A0"_s,
                              u"\u00A034567 D x 3,10*03"_s, "\t45678 V y 1,20*04\t"};
    EXPECT_EQ(offer::EditorRows(offer::EditorText(rows)),
              (QStringList{"12345 H Alfa 1,85*01", "B", "23456 V Béta 2,40*02", u"12345 H Alfa\u00A0Beta  1,85*01"_s,
                           u"23456 H Gamma  2,00*02\u00A0"_s, u"\u00A034567 D x 3,10*03"_s, "45678 V y 1,20*04"}));
}

}  // namespace
