#include "common/leadnum.h"

#include <charconv>
#include <limits>
#include <string>

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Position of the next character that is not a blank, starting at i.
qsizetype SkipBlanks(QStringView text, qsizetype i)
{
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

} // namespace

double Val(QStringView text)
{
    qsizetype i = SkipBlanks(text, 0);

    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        i = SkipBlanks(text, i + 1);
    }

    // The mantissa is gathered without blanks; the decimal exponent of its
    // first significant digit is tracked so an out-of-range result can be
    // told apart as an overflow or an underflow.
    std::string number;
    bool anyDigit = false;
    bool seenPoint = false;
    bool seenSignificant = false;
    long long intDigits = 0;
    long long zerosAfterPoint = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (IsDigit(c)) {
            anyDigit = true;
            number.push_back(char(c.unicode()));
            if (!seenPoint) {
                if (seenSignificant || c != u'0') {
                    seenSignificant = true;
                    ++intDigits;
                }
            } else if (!seenSignificant) {
                if (c == u'0')
                    ++zerosAfterPoint;
                else
                    seenSignificant = true;
            }
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            number.push_back('.');
        } else {
            break;
        }
        i = SkipBlanks(text, i + 1);
    }
    if (!anyDigit)
        return 0.0;
    // Decimal exponent of the first significant digit, plus one.
    const long long leadExponent = intDigits > 0 ? intDigits : -zerosAfterPoint;

    long long exponent = 0;
    if (i < text.size()) {
        const QChar e = text[i];
        if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
            qsizetype j = SkipBlanks(text, i + 1);
            bool expNegative = false;
            if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) {
                expNegative = text[j] == u'-';
                j = SkipBlanks(text, j + 1);
            }
            if (j < text.size() && IsDigit(text[j])) {
                std::string expDigits;
                while (j < text.size() && IsDigit(text[j])) {
                    expDigits.push_back(char(text[j].unicode()));
                    j = SkipBlanks(text, j + 1);
                }
                // Keep the exponent within a range that cannot overflow;
                // anything this far out is out of range for a double anyway.
                const auto first = expDigits.find_first_not_of('0');
                if (first == std::string::npos) {
                    exponent = 0;
                } else if (expDigits.size() - first > 9) {
                    exponent = 1'000'000'000;
                } else {
                    exponent = std::stoll(expDigits.substr(first));
                }
                if (expNegative)
                    exponent = -exponent;
                number += 'e';
                number += std::to_string(exponent);
            }
        }
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    const std::errc ec = result.ec;
    if (ec == std::errc::result_out_of_range) {
        value = (seenSignificant && leadExponent + exponent > 0)
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    if (value == 0.0)
        return 0.0; // no negative zero
    return negative ? -value : value;
}
