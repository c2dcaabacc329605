#pragma once

#include <QString>
#include <QStringView>

// Number texts. The decimal point is always ".", whatever the locale, and
// there are no thousands separators: every reader of these texts (see Val)
// accepts only ".".

// Formats a number with a fixed digit pattern such as "0.00", "00", "000",
// "00000", "###0" or "0.0000000".
//
// The pattern is a run of '#' and '0' placeholders, optionally followed by a
// "." and another run of '#' and '0':
// - every '0' before the point is a required integer digit (the number is
//   zero-padded on the left up to that count); '#' before the point adds
//   nothing, since integer digits are never cut. With no '0' before the point
//   a value below one shows no integer digit (".5" for "#.#").
// - the placeholders after the point give the most decimals; the '0's among
//   them are required, and trailing zeros beyond them are dropped.
// - a pattern with a point always shows the point, even when no decimal
//   follows it ("#.##" shows 5 as "5.").
// Other characters are not supported and are left out.
//
// Rounding is half away from zero, applied to the decimal form of the value
// with 15 significant digits (Format) or 7 (FormatSingle, single precision).
// So FormatSingle(2.675f, "0.00") is "2.68": the float's 7-digit form is
// 2.675, although its binary value lies slightly below.
//
// A negative number gets a leading "-", unless it rounds to zero.
// Infinity and NaN give "Inf", "-Inf" and "NaN".
QString Format(double value, QStringView pattern);
QString FormatSingle(float value, QStringView pattern);

// A number as text with a sign position, as the odds-mark counter shows it:
// one blank in place of a plus sign or a "-" for a negative number, then plain
// decimal text with "." as the decimal point, no zero before the point of a
// fraction (0.5 is " .5", -0.25 is "-.25"), no trailing zeros, integers
// without a point (12 is " 12", 0 is " 0"), at most 7 significant digits for
// a float and 15 for a double.
// When the decimal exponent of the rounded value is at least the number of
// significant digits, or below -4, the exponent form is used, with a signed
// exponent of at least two digits: 1e20f is " 1E+20", 12345678f is
// " 1.234568E+07", 1e-5f is " 1E-05", while 0.0001f is " .0001".
QString SignText(float v);
QString SignText(double v);

// A single-precision number in its general form: as SignText, but without
// the sign position and with a zero before the point of a fraction: 3.75 is
// "3.75", 0 is "0", 0.5 is "0.5", -0.25 is "-0.25".
QString GeneralText(float v);

// Plain decimal digits without a leading blank: 42 is "42", -3 is "-3".
QString Digits(long long v);
