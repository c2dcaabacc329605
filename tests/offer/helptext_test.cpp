// The text of the help box: as many whole lines of the help file as a
// message box shows, from its beginning.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <vector>

#include "main/offer/helptext.h"

namespace {

TEST(HelpBoxText, WholeLinesThatFitTheBox) {
    struct Case {
        const char* what;
        QString text;
        bool cut;
        int rows, columns;
        QString shown;
    };
    const QString longLine(12, u'x');  // three rows of five
    const std::vector<Case> cases = {
        {"all lines fit", "a\r\nb\nc", false, 3, 10, "a\r\nb\r\nc\r\n"},
        {"the lines past the last row are left out", "a\r\nb\r\nc\r\nd\r\n", false, 3, 10, "a\r\nb\r\nc\r\n"},
        {"an empty line takes a row", "a\r\n\r\nb\r\nc\r\n", false, 3, 10, "a\r\n\r\nb\r\n"},
        {"a long line takes the rows it fills", "ab\r\n" + longLine + "\r\nc", false, 4, 5, "ab\r\n" + longLine + "\r\n"},
        {"a long line that does not fit is left out whole", "ab\r\n" + longLine + "\r\nc", false, 3, 5, "ab\r\n"},
        {"a first line longer than the box shows what fills it", longLine + "\r\nc", false, 2, 5, longLine.left(10) + "\r\n"},
        {"the last line of a cut text may end anywhere", "a\r\nb\r\npar", true, 10, 10, "a\r\nb\r\n"},
        {"a cut text of one line shows its beginning", "abcdefghijklmn", true, 1, 10, "abcdefghij\r\n"},
        {"an empty text", "", false, 5, 10, ""},
        // A character is never cut: a line of 15 letters and an emoji
        // (two UTF-16 units) in a row of 16 units.
        {"a cut keeps a surrogate pair whole", QString(15, u'a') + QString::fromUtf16(u"\U0001F600"), false, 1, 16,
         QString(15, u'a') + "\r\n"},
        // An Indic letter and an emoji: two characters, the emoji not
        // split after the letter in a row of two units.
        {"a cut keeps a surrogate pair whole after an Indic letter", QString::fromUtf16(u"\u0915\U0001F600bc"), false, 1,
         2, QString::fromUtf16(u"\u0915\r\n")},
        {"a cut keeps a letter with its accents", QString::fromUtf16(u"abcde\u0301\u0302fg"), false, 1, 6, "abcd\r\n"},
        {"the first letter shows with its accents, however wide", QString::fromUtf16(u"e\u0301\u0302x"), false, 1, 1,
         QString::fromUtf16(u"e\u0301\u0302\r\n")},
        {"a line separator starts a line", QString::fromUtf16(u"a\u2028b\r\nc"), false, 2, 10, "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        // A row of this many characters.
        const auto rowsOf = [&c](QStringView line) { return std::max<int>(1, int((line.size() + c.columns - 1) / c.columns)); };
        EXPECT_EQ(offer::HelpBoxText(c.text, c.cut, c.rows, rowsOf), c.shown) << c.what;
    }
}

// A letter with thousands of marks on it takes the text layout seconds: the
// box shows each letter (character cluster) with its first 30 marks. No
// character is cut: a surrogate pair counts as one character.
TEST(HelpBoxText, ALetterShowsWithItsFirst30Marks) {
    const auto times = [](const char16_t* piece, qsizetype n) { return QString::fromUtf16(piece).repeated(n); };
    const struct Case {
        const char* what;
        QString line, shown;
    } cases[] = {
        {"8000 accents", u'a' + times(u"\u0301", 8000), u'a' + times(u"\u0301", 30)},
        {"30 accents", u'b' + times(u"\u0301", 30), u'b' + times(u"\u0301", 30)},
        {"accents on letters in turn", (u'a' + times(u"\u0301", 40) + u'b').repeated(3),
         (u'a' + times(u"\u0301", 30) + u'b').repeated(3)},
        {"marks of several kinds", u'a' + times(u"\u0301\u0316\u20DD\uFE0F", 100),
         u'a' + times(u"\u0301\u0316\u20DD\uFE0F", 8).chopped(2)},
        {"emoji joined into one cluster", times(u"\U0001F469\u200D", 40),
         times(u"\U0001F469\u200D", 15) + times(u"\U0001F469", 1)},
        {"plain text", times(u"abc ", 100), times(u"abc ", 100)},
        // A Korean syllable's trailing letters join the syllable, and a
        // vowel sign of another writing closes it: what is left of it
        // would join the trailing letters that follow, which a zero-width
        // space keeps apart.
        {"a cut cluster that would join the next", u'\uD78C' + times(u"\uD7D7", 31) + times(u"\u1A1A", 27) + times(u"\uD7D7", 3),
         u'\uD78C' + times(u"\uD7D7", 30) + u'\u200B' + times(u"\uD7D7", 3)},
    };
    const auto oneRow = [](QStringView) { return 1; };
    for (const Case& c : cases) {
        EXPECT_EQ(offer::ShortClusters(c.line), c.shown) << c.what;
        EXPECT_EQ(offer::HelpBoxText(c.line, false, 1, oneRow), c.shown + "\r\n") << c.what;
    }
}

// The text layout takes longer for each change of writing or direction, and
// for each character that few fonts or none have: a character costs 1, any
// of these kRunCost more.
TEST(HelpBoxText, LayoutCostCountsCharactersAndChangesOfWritingOrDirection) {
    const struct Case {
        const char16_t* text;
        int cost;
    } cases[] = {
        {u"", 0},
        {u"\u00c1rv\u00edzt\u0171r\u0151 12. sor, (t\u00fck\u00f6r)!", 27},
        {u"a\u0301\u0302", 3},                  // marks take the writing of their letter
        {u"a\u2605b", 3},                        // a symbol belongs to no writing
        {u"a\U0001F600\U0001D400", 3 + 2 * offer::kRunCost},  // a surrogate pair is one character, in few fonts
        {u"a\u05D0b", 3 + 2 * offer::kRunCost},  // Latin, Hebrew, Latin
        {u"a\u03B1\u0430", 3 + 2 * offer::kRunCost},  // Latin, Greek, Cyrillic: one direction
        {u"\u05D0\u05D1 \u05D2", 4},             // one writing right to left
        {u"\u05D012\u05D1", 4 + 2 * offer::kRunCost},  // numbers among right-to-left letters run left to right
        {u"a\u202Bb\u202Cc", 5 + 2 * offer::kRunCost},  // an embedding opens and closes
        {u"a\u200Fb", 3 + 2 * offer::kRunCost},   // a right-to-left mark between two letters
        {u"\u0001\t\uE000\u0378\xD800", 5 + 4 * offer::kRunCost},  // characters no font has, but the tab
    };
    for (const Case& c : cases)
        EXPECT_EQ(offer::LayoutCost(QString::fromUtf16(c.text)), c.cost) << QString::fromUtf16(c.text).toStdString();
}

// The box lays out no more than kMostLayoutCost: lines past it are left out,
// a first line longer than that shows its beginning, and no more of a line
// is measured than that (measuring takes the text layout as long).
TEST(HelpBoxText, NoMoreIsLaidOutOrMeasuredThanTheBoxAffords) {
    const int most = offer::kMostLayoutCost;
    const QString third(most / 3, u'x');
    const QString turns = QString::fromUtf16(u"a\u05D0").repeated(most);
    const struct Case {
        const char* what;
        QString text, shown;
    } cases[] = {
        {"lines past the cost are left out", QStringList{third, third, third, third}.join("\r\n"),
         QStringList{third, third, third, QString()}.join("\r\n")},
        {"a long line shows its beginning", QString(60'000, u'x'), QString(most, u'x') + "\r\n"},
        {"changes of writing cost more", turns, turns.first((most - 1) / (1 + offer::kRunCost) + 1) + "\r\n"},
    };
    for (const Case& c : cases) {
        qsizetype measured = 0;
        const auto rowsOf = [&measured](QStringView line) {
            measured = std::max(measured, line.size());
            return 1;
        };
        EXPECT_EQ(offer::HelpBoxText(c.text, false, 1000, rowsOf), c.shown) << c.what;
        EXPECT_LE(measured, most) << c.what;
    }
}

}  // namespace
