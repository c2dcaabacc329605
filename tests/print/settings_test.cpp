/*
 * Checks the text that keeps the thirteen print settings, in both directions and without touching
 * a disk. ParseSettings splits a text into optional items, FieldsFromItems makes field texts and a
 * mark index of them, and SettingsLine turns fields and mark back into one line of plain numbers.
 * Tables test reading and writing apart; the round trip then chains the three calls twice. Item 4,
 * index 3, travels as the mark index and not as a field text, so the helper leaves that field
 * empty and the loops over the fields pass it by.
 */
#include "print/settings.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>

#include "common/leadnum.h"

using namespace varprinto;

namespace {

using Fields = std::array<QString, kSettingsItems>;

// Makes line ends visible in a failure message; otherwise the empty text and the one holding only
// a line end would look alike.
std::string Shown(const QString& text) {
    QString s = text;
    s.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    return s.toStdString();
}

// The field texts from a list; index 3 (the mark character) is left empty.
Fields FieldsOf(const QStringList& texts) {
    // A short list is allowed: the fields it does not reach stay empty. A longer one must still
    // hold a place for item 4, or every later text would land one item too early.
    Fields f;
    for (int i = 0; i < kSettingsItems && i < texts.size(); ++i)
        if (i != 3) f[size_t(i)] = texts[i];
    return f;
}

SettingsFields Start(const char* text) { return FieldsFromItems(ParseSettings(QString::fromUtf8(text))); }

// --- Reading the file -------------------------------------------------------------

TEST(PrintSettings, StartUpFillsTheFieldsFromTheFile) {
    constexpr int kLeave = -1;  // the mark selection stays as it is
    struct Case {
        const char* text;
        // Must hold all thirteen entries, even the empty ones, because the check below indexes the
        // list without looking at its length.
        QStringList fields;  // items 1 to 13; item 4 is the mark
        int mark;
    } cases[] = {
        {"0,0,0,2,1,2,3,4,5,6,7,8,9\r\n", {"0", "0", "60", "", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 2},
        {"-5.5,-53,45,0,0,0,0,0,0,0,0,0,0\n", {"-5.5", "-53", "45", "", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, 0},
        {"", {"", "", "60", "", "", "", "", "", "", "", "", "", ""}, 0},
        {"\r\n", {"", "", "60", "", "", "", "", "", "", "", "", "", ""}, 0},
        {"3,4", {"3", "4", "60", "", "", "", "", "", "", "", "", "", ""}, 0},
        // Numbers in the form a field shows them.
        {"060,+1.50,.5,1,-.25,1e3,2D1,-0,007.100\r\n", {"60", "1.5", "0.5", "", "-0.25", "1000", "20", "0", "7.1", "", "", "", ""}, 1},
        // Quoted items keep their text, commas and all.
        {"\"abc\",\"0,5\",\"72\",\"1\",\"060\"", {"abc", "0,5", "72", "", "060", "", "", "", "", "", "", "", ""}, 1},
        // Text where a number belongs; rows per page that read 0 become 60.
        {"x1,2 mm,abc,0", {"x1", "2 mm", "60", "", "", "", "", "", "", "", "", "", ""}, 0},
        {"1,2,\"0\"", {"1", "2", "60", "", "", "", "", "", "", "", "", "", ""}, 0},
        {"1,2,0.0001", {"1", "2", "0.0001", "", "", "", "", "", "", "", "", "", ""}, 0},
        // The items run on over line ends; blanks around an item go.
        {"1,2\r\n30\r\n 2 ,\t5\n6", {"1", "2", "30", "", "5", "6", "", "", "", "", "", "", ""}, 2},
        // Only the first thirteen items count.
        {"1,2,3,0,5,6,7,8,9,10,11,12,13,14,15", {"1", "2", "3", "", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, 0},
        // The mark character: rounded to a whole number, halves to the even one.
        {"0,0,60,7", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, kLeave},
        {"0,0,60,2.5", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, 2},
        {"0,0,60,1.5", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, 2},
        {"0,0,60,0.5", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, 0},
        {"0,0,60,-0.4", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, 0},
        {"0,0,60,2.6", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, kLeave},
        {"0,0,60,-1", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, kLeave},
        {"0,0,60,abc", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, kLeave},
        {"0,0,60,\" 1 \"", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, 1},
        {"0,0,60,,9", {"0", "0", "60", "", "9", "", "", "", "", "", "", "", ""}, 0},
        {"0,0,60,\"\"", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, 0},
        {"0,0,60,1e0", {"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, 1},
    };
    for (const Case& c : cases) {
        const SettingsFields f = Start(c.text);
        const std::string shown = Shown(QString::fromUtf8(c.text));
        for (int i = 0; i < kSettingsItems; ++i) {
            if (i == 3) continue;
            EXPECT_EQ(f.text[size_t(i)], c.fields[i]) << shown << " item " << i + 1;
        }
        if (c.mark == kLeave) {
            // No index is something other than index 0. A missing or empty item 4 selects 0, but a
            // number that rounds outside 0 to 2, or a text, selects nothing: 2.5 goes to the even
            // 2 and is taken, 2.6 goes to 3 and is not.
            EXPECT_FALSE(f.markIndex.has_value()) << shown;
        } else {
            EXPECT_EQ(f.markIndex, std::optional<int>(c.mark)) << shown;
        }
    }
}

TEST(PrintSettings, ItemsTellNumbersFromText) {
    const SettingsItems items = ParseSettings(QStringLiteral("-5.5,\"7\",abc,,1e2\r\n"));
    // Stops the test here if an item is missing, since the lines below dereference these five
    // without asking again.
    ASSERT_TRUE(items[0] && items[1] && items[2] && items[3] && items[4]);
    EXPECT_EQ(items[0]->number, std::optional<double>(-5.5));
    EXPECT_FALSE(items[1]->number.has_value());  // quoted: text
    EXPECT_EQ(items[1]->text, QStringLiteral("7"));
    EXPECT_FALSE(items[2]->number.has_value());
    EXPECT_FALSE(items[3]->number.has_value());
    // Nothing between two commas is still an item, present with an empty text. Items 6 to 13,
    // which the text never reaches, are absent altogether, and the line end adds none.
    EXPECT_TRUE(items[3]->text.isEmpty());
    EXPECT_EQ(items[4]->number, std::optional<double>(100));
    for (size_t i = 5; i < items.size(); ++i) EXPECT_FALSE(items[i].has_value()) << i;
}

// --- Writing the file -------------------------------------------------------------

TEST(PrintSettings, SettingsLineIsThirteenPlainNumbers) {
    struct Case {
        QStringList fields;  // items 1 to 13; item 4 unused
        int mark;
        const char* line;
    } cases[] = {
        {{"0", "0", "60", "", "", "", "", "", "", "", "", "", ""}, 1, "0,0,60,1,0,0,0,0,0,0,0,0,0\r\n"},
        {{"-5.5", "-53", "60"}, 0, "-5.5,-53,60,0,0,0,0,0,0,0,0,0,0\r\n"},
        // A comma read as the decimal point; blanks and a unit after the number.
        {{"-5,5", " 3 mm", "45", "", "0,25", "1,5,2", " -0,5 ", "abc", "0", "12.", ".5", "-0", "1e20"}, 2,
         "-5.5,3,45,2,0.25,1.5,-0.5,0,0,12,0.5,0,100000000000000000000\r\n"},
        // Rows per page by its leading number.
        {{"", "", ""}, 0, "0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"},
        {{"", "", "0"}, 0, "0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"},
        {{"", "", " 72 sor"}, 0, "0,0,72,0,0,0,0,0,0,0,0,0,0\r\n"},
        {{"", "", "1e3"}, 0, "0,0,1000,0,0,0,0,0,0,0,0,0,0\r\n"},
    };
    // Zero rows per page are written as 0, just like an empty field; the 60 that stands for them
    // comes in only when the line is read. The comparison is byte for byte, so the line end
    // belongs to the format.
    for (const Case& c : cases) {
        const QByteArray line = SettingsLine(FieldsOf(c.fields), c.mark);
        EXPECT_EQ(line, QByteArray(c.line)) << c.fields.join(u'|').toStdString();
    }
}

TEST(PrintSettings, PlainNumberHasNoExponent) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1e20, "100000000000000000000"},
        {0.25, "0.25"},
        {-0.0, "0"},
        {0.0, "0"},
        {-5.5, "-5.5"},
        {60, "60"},
        {0.1, "0.1"},
        {1e-5, "0.00001"},
        {-1234567.125, "-1234567.125"},
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    // Compared as text, because as numbers -0.0 and 0.0 are equal and a stray minus sign would
    // pass. Infinities and NaN become "0", which keeps the line readable as numbers.
    for (const Case& c : cases) EXPECT_EQ(PlainNumber(c.value), QLatin1String(c.text)) << c.value;

    // The ends of the range: all digits, and they read back as the same number.
    for (const double v : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min()}) {
        const QString t = PlainNumber(v);
        EXPECT_FALSE(t.contains(u'e') || t.contains(u'E')) << t.toStdString();
        // Exact equality, with no tolerance: the digits have to identify the double. The largest
        // takes 309 digits before the point, and the smallest has over 300 zeros after it.
        EXPECT_EQ(Val(t), v) << t.toStdString();
    }
}

// What is saved starts the window again with the same numbers: the fields
// after the round trip give the same line again.
TEST(PrintSettings, SavedSettingsReadBackAsTheSameNumbers) {
    const QStringList tables[] = {
        {"0", "0", "60", "", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
        {"-5.5", "-53", "45", "", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
        {"-5,5", "0,1", "72", "", "0.3", "123.456", "1e20", "-0,75", "1E-5", "99999999999999", "-0.001", " 3 mm", ".5"},
        {"2.675", "1e300", "3.5e-300", "", "-1e-10", "0.30000000000000004", "17.25", "1,5,2", "x", "", "-7", "8", "9.99"},
    };
    for (const QStringList& table : tables)
        for (int mark = 0; mark <= 2; ++mark) {
            const Fields fields = FieldsOf(table);
            const QByteArray line = SettingsLine(fields, mark);
            const SettingsItems items = ParseSettings(QString::fromLatin1(line));
            const QStringList written = QString::fromLatin1(line).trimmed().split(u',');
            // Counted on the raw line, because the parsed items always come as an array of
            // thirteen and would hide a surplus one. The line end is trimmed first so that it does
            // not stick to the last item.
            ASSERT_EQ(written.size(), kSettingsItems) << line.toStdString();
            for (int i = 0; i < kSettingsItems; ++i) {
                ASSERT_TRUE(items[size_t(i)] && items[size_t(i)]->number) << line.toStdString() << " item " << i + 1;
                // Rows per page are read by Val, the other fields by MillimetreValue, which takes
                // a comma as the decimal point: "1,5,2" is expected as 1.5.
                const double expected = i == 3   ? mark
                                        : i == 2 ? Val(fields[size_t(i)])
                                                 : MillimetreValue(fields[size_t(i)]);
                EXPECT_EQ(*items[size_t(i)]->number, expected) << line.toStdString() << " item " << i + 1;
            }
            const SettingsFields back = FieldsFromItems(items);
            EXPECT_EQ(back.markIndex, std::optional<int>(mark));
            // The fields show at most fifteen significant digits; from then on
            // the line stays the same.
            const QByteArray again = SettingsLine(back.text, *back.markIndex);
            const SettingsFields third = FieldsFromItems(ParseSettings(QString::fromLatin1(again)));
            // The first line may differ from the second, but the second must equal the third.
            // 0.30000000000000004 is written in full, shown in the field as 0.3, written as 0.3,
            // and stays so.
            EXPECT_EQ(SettingsLine(third.text, *third.markIndex), again) << line.toStdString();
            for (int i = 0; i < kSettingsItems; ++i) {
                if (i == 3) continue;
                const double shown = i == 2 ? Val(back.text[size_t(i)]) : MillimetreValue(back.text[size_t(i)]);
                const double written = *items[size_t(i)]->number;
                if (i == 2 && written == 0) {
                    EXPECT_EQ(shown, 60);
                } else {
                    // Rounding to fifteen significant digits moves a number by at most 5e-15 of
                    // its size, so 1e-14 leaves room. The tolerance grows with the number, as the
                    // values run from 1e-10 to 1e300; for a written 0 it is 0 and the match must
                    // be exact.
                    EXPECT_NEAR(shown, written, std::abs(written) * 1e-14) << line.toStdString() << " item " << i + 1;
                }
            }
        }
}

TEST(PrintSettings, SaveFailedMessage) {
    // The message takes the full path and sets it on a line of its own after a bare carriage
    // return, whereas SettingsFileName gives the name without a folder.
    EXPECT_EQ(SettingsSaveFailedMessage(QStringLiteral("/p/bealltf.txt")),
              QStringLiteral("A beállítások mentése nem sikerült!\r/p/bealltf.txt"));
    EXPECT_EQ(SettingsFileName(), QStringLiteral("bealltf.txt"));
}

}  // namespace
