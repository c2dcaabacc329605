/*
 * Checks how numbers become text: by a pattern of digits (Format, FormatSingle), in a general form
 * with a place for the sign (SignText), and as plain whole numbers (Digits). The float and double
 * forms differ in the decimal digits they work from, seven against fifteen, and many expected
 * texts depend on that. The tables hold a value and its text, and one loop per table compares
 * them. One test changes the default locale of the whole process and puts it back through a guard.
 */
#include "common/numfmt.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>
#include <vector>

namespace {

// The texts are zero-terminated UTF-16 literals; the loops turn the expected one into a QString
// before comparing.
template <typename T>
struct FormatCase {
    T value;
    const char16_t* pattern;
    const char16_t* expected;
};

// A 0 in the pattern forces a digit and a # shows one only when needed, but the point stays: 5
// with #.## gives "5.". The whole part is never cut to the pattern's width, so 123 with 00 gives
// 123. A value that rounds to zero loses its minus sign.
TEST(Format, DoubleWithPatterns)
{
    const std::vector<FormatCase<double>> cases = {
        {0, u"0.00", u"0.00"},
        {1.5, u"0.00", u"1.50"},
        {12.345, u"0.00", u"12.35"},
        // ties round away from zero on the 15-digit decimal form, although
        // the binary values lie just below the tie
        {2.675, u"0.00", u"2.68"},
        {0.285, u"0.00", u"0.29"},
        {1.005, u"0.00", u"1.01"},
        {9.995, u"0.00", u"10.00"},
        {-1.25, u"0.0", u"-1.3"},
        {2.5, u"00", u"03"},
        {-2.5, u"00", u"-03"},
        {99.5, u"00", u"100"},
        {0.5, u"###0", u"1"},
        {1.5, u"###0", u"2"},
        {0.4, u"###0", u"0"},
        // below the last place
        {0.004, u"0.00", u"0.00"},
        {-0.004, u"0.00", u"0.00"},
        {-0.005, u"0.00", u"-0.01"},
        {-0.4, u"00", u"00"},
        // zero padding and widths
        {7, u"00", u"07"},
        {123, u"00", u"123"},
        {3, u"000", u"003"},
        {42, u"00000", u"00042"},
        {123456, u"00000", u"123456"},
        {12, u"###0", u"12"},
        {0, u"###0", u"0"},
        {-7, u"###0", u"-7"},
        // seven decimals
        {0, u"0.0000000", u"0.0000000"},
        {1.0 / 3, u"0.0000000", u"0.3333333"},
        {2.0 / 3, u"0.0000000", u"0.6666667"},
        {0.12345675, u"0.0000000", u"0.1234568"},
        {0.1 + 0.2, u"0.0000000", u"0.3000000"},
        {-0.00000005, u"0.0000000", u"-0.0000001"},
        // large values: no separators, 15 significant digits
        {1234567.891, u"0.00", u"1234567.89"},
        {1e20, u"0.00", u"100000000000000000000.00"},
        {123456789.123456789, u"0.0000000", u"123456789.1234570"},
        // optional digits
        {0.5, u"#.##", u".5"},
        {1.25, u"0.0#", u"1.25"},
        {1.2, u"0.0#", u"1.2"},
        {1, u"0.0#", u"1.0"},
        {5, u"#.##", u"5."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.value, c.pattern), QString::fromUtf16(c.expected))
            << "value " << c.value << " pattern " << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(Format, SingleRoundsOnSevenDigits)
{
    float product = 1.25f;
    product *= 1.7f; // 2.125 in seven digits, a little above in binary
    // Multiplied step by step in float, so each product is rounded to float before the next. The
    // result is about 6.02175, which gives 6.02.
    float odds3 = 1.85f;
    odds3 *= 2.1f;
    odds3 *= 1.55f;
    const std::vector<FormatCase<float>> cases = {
        {product, u"0.00", u"2.13"},
        {2.675f, u"0.00", u"2.68"},
        {0.285f, u"0.00", u"0.29"},
        {1.005f, u"0.00", u"1.01"},
        {-0.125f, u"0.00", u"-0.13"},
        {-0.001f, u"0.00", u"0.00"},
        {odds3, u"0.00", u"6.02"},
        {0.0f, u"0.00", u"0.00"},
        {12345.678f, u"0.00", u"12345.68"},
        {3.14159274f, u"0.0000000", u"3.1415930"},
        {0.1f, u"0.0000000", u"0.1000000"},
        {7.0f, u"00", u"07"},
        {38.0f, u"###0", u"38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSingle(c.value, c.pattern), QString::fromUtf16(c.expected))
            << "value " << c.value << " pattern " << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(Format, SingleAndDoubleDifferOnTheSameBinaryValue)
{
    // 2.675f is 2.67499995... in binary: seven digits make it a tie, fifteen do not.
    EXPECT_EQ(FormatSingle(2.675f, u"0.00"), u"2.68");
    // Widening to double keeps the binary value exactly. In fifteen digits it is 2.67499995231628,
    // below the tie, so it rounds down.
    EXPECT_EQ(Format(double(2.675f), u"0.00"), u"2.67");
}

TEST(Format, NotFiniteValues)
{
    // The pattern has no effect on these values: no decimals and no padding.
    EXPECT_EQ(Format(std::numeric_limits<double>::infinity(), u"0.00"), u"Inf");
    EXPECT_EQ(Format(-std::numeric_limits<double>::infinity(), u"0.00"), u"-Inf");
    EXPECT_EQ(FormatSingle(std::numeric_limits<float>::quiet_NaN(), u"0.00"), u"NaN");
}

// Restores the default locale at the end of a test.
class LocaleGuard {
public:
    // A default-constructed QLocale is the current default, so the guard must be made before the
    // test sets another.
    LocaleGuard() : m_saved(QLocale()) {}
    ~LocaleGuard() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

TEST(NumberTexts, UseAPointWhateverTheLocale)
{
    LocaleGuard guard;
    // Hungarian writes a decimal comma, so a conversion that followed the locale would give
    // 1234,50.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    EXPECT_EQ(Format(1234.5, u"0.00"), u"1234.50");
    EXPECT_EQ(FormatSingle(1234.5f, u"0.00"), u"1234.50");
    EXPECT_EQ(SignText(1234.5f), u" 1234.5");
    EXPECT_EQ(SignText(-0.75), u"-.75");
}

template <typename T>
struct SignCase {
    T value;
    const char16_t* expected;
};

// A number that is not negative gets a blank where the minus would stand, and the zero before the
// point is dropped. Whole numbers stay plain up to seven digits: 9999999 does, while 12345678 is
// rounded to 1.234568E+07. Small ones turn to the E form between 0.0001 and 1e-5, with at least
// two exponent digits.
TEST(SignText, Single)
{
    float product = 1.25f;
    product *= 1.7f;
    const std::vector<SignCase<float>> cases = {
        {0.0f, u" 0"},
        {-0.0f, u" 0"},
        {12.0f, u" 12"},
        {-3.0f, u"-3"},
        {100.0f, u" 100"},
        {0.5f, u" .5"},
        {-0.25f, u"-.25"},
        {0.1f, u" .1"},
        {product, u" 2.125"},
        {123.456f, u" 123.456"},
        {3.14159274f, u" 3.141593"},
        {1234567.0f, u" 1234567"},
        {12345678.0f, u" 1.234568E+07"},
        {9999999.0f, u" 9999999"},
        {1e20f, u" 1E+20"},
        {-2.5e10f, u"-2.5E+10"},
        {0.0001f, u" .0001"},
        {0.000123f, u" .000123"},
        {1e-5f, u" 1E-05"},
        {-1.5e-7f, u"-1.5E-07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignText(c.value), QString::fromUtf16(c.expected)) << "value " << c.value;
}

// The same form with fifteen digits: 123456789012345 stays plain and 1e15, with sixteen, takes the
// E form. The binary error of 0.1 + 0.2 lies past the fifteenth digit, so the text is .3.
TEST(SignText, Double)
{
    const std::vector<SignCase<double>> cases = {
        {0.0, u" 0"},
        {42.0, u" 42"},
        {-2.5, u"-2.5"},
        {0.1, u" .1"},
        {0.1 + 0.2, u" .3"},
        {1.0 / 3, u" .333333333333333"},
        {2.0 / 3, u" .666666666666667"},
        {123456789012345.0, u" 123456789012345"},
        {1e15, u" 1E+15"},
        {1e100, u" 1E+100"},
        {1.25e-5, u" 1.25E-05"},
        {0.00012, u" .00012"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignText(c.value), QString::fromUtf16(c.expected)) << "value " << c.value;
}

TEST(Digits, PlainWithoutLeadingBlank)
{
    EXPECT_EQ(Digits(0), u"0");
    EXPECT_EQ(Digits(42), u"42");
    EXPECT_EQ(Digits(-3), u"-3");
    // A value beyond 32 bits must keep all its digits.
    EXPECT_EQ(Digits(1234567890123LL), u"1234567890123");
}

} // namespace
