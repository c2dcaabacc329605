/*
 * Checks Val, which reads the number at the start of a text and ignores what follows it. A table
 * pairs texts with the values expected, and two further tests cover what the table's comparison
 * cannot show or what needs many digits. A text without a leading number gives 0, not an error.
 */
#include "common/leadnum.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct ValCase {
    const char16_t* text;
    double expected;
};

TEST(Val, ReadsTheLeadingNumber)
{
    const std::vector<ValCase> cases = {
        // no number at the start
        {u"", 0},
        {u"   ", 0},
        {u".", 0},
        {u"-", 0},
        {u"+", 0},
        {u"abc", 0},
        {u"e5", 0},
        {u".e5", 0},
        {u"--5", 0},
        {u"+-5", 0},
        {u"x12", 0},
        {u"&H10", 0},
        // plain numbers and what ends them
        {u"12", 12},
        {u"0012", 12},
        {u"12abc", 12},
        {u"12345 K   1.85", 12345},
        {u"2.5", 2.5},
        {u".5", 0.5},
        {u"5.", 5},
        {u"1.2.3", 1.2},
        {u"2,5", 2},
        {u"1\n2", 1},
        {u"1\r\n2", 1},
        // signs
        {u"+7", 7},
        {u"-.25", -0.25},
        {u"-3.5x", -3.5},
        // blanks before and inside the number
        {u"  12", 12},
        {u"\t12", 12},
        {u"6.50\tx", 6.5},
        {u"2 5", 25},
        {u" 1 . 5", 1.5},
        {u"- 5", -5},
        {u"\t-\t1 2 . 2 5", -12.25},
        // exponents
        {u"1e3", 1000},
        {u"1E3", 1000},
        {u"1d3", 1000},
        {u"1D-2", 0.01},
        {u"1.5e+2", 150},
        {u"12e-2", 0.12},
        {u"1 e 2", 100},
        {u"1e - 2", 0.01},
        {u"1e", 1},
        {u"1e+", 1},
        {u"1e-x", 1},
        {u"2.5ex", 2.5},
        {u"1e2.5", 100},
        {u"1e0000000000000000000002", 100},
        {u"0.001e310", 1e307},
        // out of range
        {u"1e-999", 0},
        {u"1000e-330", 0},
        {u"1e99999999999999999999", std::numeric_limits<double>::infinity()},
        {u"-1e999", -std::numeric_limits<double>::infinity()},
    };
    for (const ValCase& c : cases) {
        const QStringView text(c.text);
        // This comparison allows 4 units in the last place, takes equal infinities as equal, and
        // takes -0 as equal to 0.
        EXPECT_DOUBLE_EQ(Val(text), c.expected) << "text: \"" << text.toString().toStdString() << "\"";
    }
}

TEST(Val, NegativeZeroReadsAsPlainZero)
{
    // Only the sign bit tells -0 from 0, so it is checked directly.
    EXPECT_FALSE(std::signbit(Val(u"-0")));
    EXPECT_FALSE(std::signbit(Val(u"-0.000")));
}

TEST(Val, LongDigitRunsAreReadExactly)
{
    // Thirty digits are more than a 64-bit integer holds, so the digits cannot simply be gathered
    // in one.
    EXPECT_DOUBLE_EQ(Val(u"123456789012345678901234567890"), 1.2345678901234568e29);
    EXPECT_DOUBLE_EQ(Val(u"0.000000000000000000000000000001"), 1e-30);
}

} // namespace
