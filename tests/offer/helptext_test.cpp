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
    };
    for (const Case& c : cases) {
        // A row of this many characters.
        const auto rowsOf = [&c](QStringView line) { return std::max<int>(1, int((line.size() + c.columns - 1) / c.columns)); };
        EXPECT_EQ(offer::HelpBoxText(c.text, c.cut, c.rows, rowsOf), c.shown) << c.what;
    }
}

}  // namespace
