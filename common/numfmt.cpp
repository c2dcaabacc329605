/*
 * Turns numbers into text by working on decimal digit strings instead of doing further
 * floating-point arithmetic. Both templates first reduce a finite value to a fixed count of
 * significant digits plus a power of ten, and then only move, round, pad or trim characters. The
 * pattern route scales those digits to a whole number and cuts it at the point; the sign route
 * chooses between plain and exponent layout from the power of ten. The public functions fix the
 * precision, 15 digits for double and 7 for float.
 */
#include "common/numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A finite number as its significant decimal digits: the magnitude is
// d0.d1d2... times ten to the power exp10.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exp10 = 0;
};

// The value rounded to `significant` decimal digits (correctly rounded from
// its exact binary value).
template <typename T>
Decimal ToDecimal(T value, int significant)
{
    // Ample room: at 15 digits the longest text has a sign, a point and an exponent such as
    // "e-308".
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value,
                                      std::chars_format::scientific, significant - 1);
    // to_chars writes no terminating 0, so the string copy is what lets atoi stop at the end of
    // the exponent.
    const std::string text(buf, result.ptr);

    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    }
    if (i < text.size())
        d.exp10 = std::atoi(text.c_str() + i + 1);
    return d;
}

bool AllZeros(const std::string& s)
{
    return s.find_first_not_of('0') == std::string::npos;
}

// round(|value| * 10^decimals) as decimal digits, rounding half away from zero
// on the given decimal digits.
std::string ScaledRounded(const Decimal& d, int decimals)
{
    const int n = int(d.digits.size());
    // How many leading digits survive the rounding. 2.675f at two decimals has digits "2675000"
    // and exp10 0, so 3 are kept: "267", and the next digit, 5, lifts it to "268".
    const long long kept = static_cast<long long>(d.exp10) + 1 + decimals;
    if (kept <= 0) {
        // Every digit lies below the last decimal place.
        return (kept == 0 && d.digits[0] >= '5') ? "1" : "0";
    }
    // A large value has no digit to round off; zeros fill the places beyond its significant
    // digits.
    if (kept >= n)
        return d.digits + std::string(std::size_t(kept - n), '0');

    std::string s = d.digits.substr(0, std::size_t(kept));
    if (d.digits[std::size_t(kept)] >= '5') {
        int i = int(s.size()) - 1;
        // The carry runs left through the nines. 9.995 at two decimals keeps "999", which becomes
        // "000" and then gains a leading 1: "1000", read later as 10.00.
        while (i >= 0 && s[std::size_t(i)] == '9') {
            s[std::size_t(i)] = '0';
            --i;
        }
        if (i < 0)
            s.insert(s.begin(), '1');
        else
            ++s[std::size_t(i)];
    }
    return s;
}

// minDec never exceeds maxDec, because a '0' after the point raises both and a '#' only maxDec.
struct Pattern {
    int minInt = 0;
    bool point = false;
    int minDec = 0;
    int maxDec = 0;
};

Pattern ParsePattern(QStringView pattern)
{
    Pattern p;
    for (const QChar c : pattern) {
        if (c == u'.' && !p.point) {
            p.point = true;
        } else if (c == u'0') {
            if (p.point) {
                ++p.minDec;
                ++p.maxDec;
            } else {
                ++p.minInt;
            }
        } else if (c == u'#') {
            if (p.point)
                ++p.maxDec;
        }
    }
    return p;
}

template <typename T>
QString FormatWith(T value, QStringView pattern, int significant)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");

    const Pattern p = ParsePattern(pattern);
    const Decimal d = ToDecimal(value, significant);
    std::string scaled = ScaledRounded(d, p.maxDec);
    // Guarantees at least one digit left of the cut: 0.05 with "0.00" scales to "5" and is padded
    // to "005", giving "0" and "05".
    if (int(scaled.size()) < p.maxDec + 1)
        scaled.insert(0, std::size_t(p.maxDec + 1) - scaled.size(), '0');

    std::string intPart = scaled.substr(0, scaled.size() - std::size_t(p.maxDec));
    std::string fracPart = scaled.substr(scaled.size() - std::size_t(p.maxDec));
    // Tested on the rounded digits, so -0.004 with "0.00" shows no minus sign.
    const bool zero = AllZeros(scaled);

    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart.erase(0, firstNonZero == std::string::npos ? intPart.size() : firstNonZero);
    if (int(intPart.size()) < p.minInt)
        intPart.insert(0, std::size_t(p.minInt) - intPart.size(), '0');

    while (int(fracPart.size()) > p.minDec && fracPart.back() == '0')
        fracPart.pop_back();

    std::string out;
    if (d.negative && !zero)
        out.push_back('-');
    out += intPart;
    if (p.point) {
        out.push_back('.');
        out += fracPart;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

template <typename T>
QString SignTextWith(T value, int significant)
{
    if (std::isnan(value))
        return QStringLiteral(" NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral(" Inf");
    // Catches negative zero as well, which would otherwise get a "-" below.
    if (value == 0)
        return QStringLiteral(" 0");

    Decimal d = ToDecimal(value, significant);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();

    std::string out(1, d.negative ? '-' : ' ');
    const int n = int(d.digits.size());
    // exp10 is taken after rounding, so a double just under 1E+15 that rounds up to it already
    // uses the exponent form.
    if (d.exp10 >= significant || d.exp10 < -4) {
        out.push_back(d.digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(d.digits, 1, std::string::npos);
        }
        out.push_back('E');
        out.push_back(d.exp10 < 0 ? '-' : '+');
        std::string exp = std::to_string(std::abs(d.exp10));
        if (exp.size() < 2)
            exp.insert(0, 1, '0');
        out += exp;
    } else if (d.exp10 >= 0) {
        const int intDigits = d.exp10 + 1;
        // Puts back the zeros trimmed above: 1200 is held as "12" with exp10 3, so two zeros
        // follow.
        if (n <= intDigits) {
            out += d.digits;
            out.append(std::size_t(intDigits - n), '0');
        } else {
            out.append(d.digits, 0, std::size_t(intDigits));
            out.push_back('.');
            out.append(d.digits, std::size_t(intDigits), std::string::npos);
        }
    } else {
        out.push_back('.');
        // 0.05 has exp10 -2 and needs one zero after the point.
        out.append(std::size_t(-d.exp10 - 1), '0');
        out += d.digits;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace

QString Format(double value, QStringView pattern)
{
    return FormatWith(value, pattern, 15);
}

QString FormatSingle(float value, QStringView pattern)
{
    return FormatWith(value, pattern, 7);
}

QString SignText(float v)
{
    return SignTextWith(v, 7);
}

QString SignText(double v)
{
    return SignTextWith(v, 15);
}

QString Digits(long long v)
{
    return QString::number(v);
}

QString GeneralText(float v) {
    QString s = SignText(v);
    // The blank has to go first, since the next test looks for a point at the very start: " .5"
    // becomes ".5", then "0.5".
    if (s.startsWith(u' ')) s.remove(0, 1);
    if (s.startsWith(u'.')) s.prepend(u'0');
    else if (s.startsWith(QLatin1String("-."))) s.insert(1, u'0');
    return s;
}
