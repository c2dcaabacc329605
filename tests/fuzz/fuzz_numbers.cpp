// Fuzz target: the number readers (Val, offer::RegionalSingle,
// keys::GroupNumber) and the number formatters (common/numfmt.h) on the
// values they read.
//
// Input: one byte of choices, then number texts, one a line (LF).
//   choices bit 0  the texts are code page 1250 bytes (else UTF-8)
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/leadnum.h"
#include "common/numfmt.h"
#include "main/keys/keyengine.h"
#include "main/offer/convert.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;

// Fifteen significant digits round every value from here on up past the
// largest double: such a text reads back as infinity.
constexpr double kRoundsPastMax = 1.797693134862315e308;

QString Num(double v) { return QString::number(v, 'g', 17); }

// The digit patterns the programs use, with what each promises.
struct Pattern {
    const char16_t* text;
    int minInt;  // required integer digits
    bool point;  // the point always shows
    int minDec;  // required decimals
    int maxDec;  // most decimals
};
constexpr Pattern kPatterns[] = {
    {u"0.00", 1, true, 2, 2},        {u"00", 2, false, 0, 0},  {u"000", 3, false, 0, 0},
    {u"00000", 5, false, 0, 0},      {u"###0", 1, false, 0, 0}, {u"0.0000000", 1, true, 7, 7},
    {u"#.##", 0, true, 0, 2},        {u"#.#", 0, true, 0, 1},   {u"0", 1, false, 0, 0},
};

// A formatted finite number has the pattern's shape and reads back (with Val)
// within half a unit of its last decimal plus the rounding to the given
// significant digits.
void CheckFormatted(const QString& out, double v, const Pattern& p, int significant, const QString& what) {
    const auto where = [&] {
        return what + QStringLiteral("(") + Num(v) + QStringLiteral(", \"") + QString::fromUtf16(p.text) +
               QStringLiteral("\") = ") + Shown(out);
    };
    static const QRegularExpression shape(QStringLiteral("^(-?)([0-9]*)(?:(\\.)([0-9]*))?$"));
    const QRegularExpressionMatch m = shape.match(out);
    FUZZ_CHECK(m.hasMatch(), where());
    FUZZ_CHECK(m.captured(2).size() >= p.minInt, where());
    FUZZ_CHECK(m.hasCaptured(3) == p.point, where());
    FUZZ_CHECK(m.captured(4).size() >= p.minDec && m.captured(4).size() <= p.maxDec, where());
    if (!m.captured(1).isEmpty())  // no "-0.00": a minus only before a digit that is not 0
        FUZZ_CHECK(std::any_of(out.begin(), out.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }), where());

    const double back = Val(out);
    if (std::isinf(back)) {
        FUZZ_CHECK(significant == 15 && std::fabs(v) >= kRoundsPastMax, where());
        return;
    }
    const double relative = significant == 15 ? 1e-14 : 1e-6;
    const double tolerance = 0.5 * std::pow(10.0, -p.maxDec) * (1 + 1e-12) + relative * std::fabs(v);
    FUZZ_CHECK(std::fabs(back - v) <= tolerance, where() + QStringLiteral(" reads back as ") + Num(back));
}

// SignText: a blank or "-" in front, and the number within its significant
// digits.
void CheckSignText(const QString& out, double v, int significant) {
    const auto where = [&] {
        return QStringLiteral("SignText(%1 digits, ").arg(significant) + Num(v) + QStringLiteral(") = ") + Shown(out);
    };
    static const QRegularExpression shape(QStringLiteral("^[ -](0|[0-9]*\\.?[0-9]+|[0-9](\\.[0-9]+)?E[+-][0-9]{2,})$"));
    FUZZ_CHECK(shape.match(out).hasMatch(), where());
    FUZZ_CHECK((out.front() == u'-') == (v < 0), where());
    const double back = Val(out);
    if (std::isinf(back)) {
        FUZZ_CHECK(significant == 15 && std::fabs(v) >= kRoundsPastMax, where());
        return;
    }
    const double relative = significant == 15 ? 1e-14 : 1e-6;
    FUZZ_CHECK(std::fabs(back - v) <= relative * std::fabs(v), where() + QStringLiteral(" reads back as ") + Num(back));
}

void CheckFormats(double v, QStringView field) {
    if (!std::isfinite(v)) {
        FUZZ_CHECK(Format(v, u"0.00") == (v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf")), Num(v));
        FUZZ_CHECK(SignText(v) == (v < 0 ? QStringLiteral("-Inf") : QStringLiteral(" Inf")), Num(v));
        return;
    }
    const float f = static_cast<float>(v);
    for (const Pattern& p : kPatterns) {
        CheckFormatted(Format(v, p.text), v, p, 15, QStringLiteral("Format"));
        if (std::isfinite(f)) CheckFormatted(FormatSingle(f, p.text), double(f), p, 7, QStringLiteral("FormatSingle"));
    }
    CheckSignText(SignText(v), v, 15);
    if (std::isfinite(f)) CheckSignText(SignText(f), double(f), 7);
    if (std::fabs(v) < 9007199254740992.0) {
        const long long n = static_cast<long long>(v);
        FUZZ_CHECK(Val(Digits(n)) == double(n), QStringLiteral("Digits(%1) = ").arg(n) + Digits(n));
    }

    // A pattern made of the field's own pattern characters: any run of '#',
    // '0' and '.' is formatted without trouble and shows only number characters.
    QString pattern;
    for (const QChar c : field)
        if ((c == u'#' || c == u'0' || c == u'.') && pattern.size() < 24) pattern += c;
    static const QRegularExpression numberChars(QStringLiteral("^-?[0-9]*\\.?[0-9]*$"));
    const QString any = Format(v, pattern);
    FUZZ_CHECK(numberChars.match(any).hasMatch() && any.contains(u'.') == pattern.contains(u'.'),
               QStringLiteral("Format(") + Num(v) + QStringLiteral(", ") + Shown(pattern) + QStringLiteral(") = ") + Shown(any));
    if (std::isfinite(f)) {
        const QString single = FormatSingle(f, pattern);
        FUZZ_CHECK(numberChars.match(single).hasMatch() && single.contains(u'.') == pattern.contains(u'.'),
                   QStringLiteral("FormatSingle(") + Num(v) + QStringLiteral(", ") + Shown(pattern) +
                       QStringLiteral(") = ") + Shown(single));
    }
}

QString WithoutBlanks(QStringView text) {
    QString out;
    for (const QChar c : text)
        if (c != u' ' && c != u'\t') out += c;
    return out;
}

void CheckVal(QStringView t) {
    const double v = Val(t);
    FUZZ_CHECK(!std::isnan(v), Shown(t.toString()));
    // Blanks are skipped everywhere, so leaving them out changes nothing.
    const double compact = Val(WithoutBlanks(t));
    FUZZ_CHECK(compact == v, QStringLiteral("Val(") + Shown(t.toString()) + QStringLiteral(") = ") + Num(v) +
                                 QStringLiteral(", without blanks ") + Num(compact));
    // A minus in front of an unsigned number negates it.
    const QString unsignedText = WithoutBlanks(t);
    if (!unsignedText.startsWith(u'+') && !unsignedText.startsWith(u'-')) {
        const double negated = Val(QLatin1Char('-') + t.toString());
        FUZZ_CHECK(negated == -v, QStringLiteral("Val(\"-\" + ") + Shown(t.toString()) + QStringLiteral(") = ") +
                                      Num(negated) + QStringLiteral(", Val of the text ") + Num(v));
    }
    CheckFormats(v, t);
}

QString SwapPointAndComma(QStringView t) {
    QString out = t.toString();
    for (QChar& c : out) {
        if (c == u'.')
            c = u',';
        else if (c == u',')
            c = u'.';
    }
    return out;
}

bool SameReading(std::optional<float> a, std::optional<float> b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

void CheckRegional(QStringView t) {
    const auto shown = [&] { return Shown(t.toString()); };
    const std::optional<float> point = offer::RegionalSingle(t, u".");
    const std::optional<float> comma = offer::RegionalSingle(t, u",");
    // The separator is only a name: a comma text reads as its point twin.
    FUZZ_CHECK(SameReading(comma, offer::RegionalSingle(SwapPointAndComma(t), u".")), shown());

    static const QRegularExpression plain(QStringLiteral("^ *[+-]?[0-9]*\\.?[0-9]* *$"));
    if (point) {
        FUZZ_CHECK(std::isfinite(*point) && plain.match(t).hasMatch(), shown());
        // The same number as Val reads, up to the rounding of a double to a
        // float.
        const float viaVal = static_cast<float>(Val(t));
        const float gap = std::nextafter(std::fabs(*point), std::numeric_limits<float>::infinity()) - std::fabs(*point);
        FUZZ_CHECK(std::fabs(*point - viaVal) <= gap,
                   shown() + QStringLiteral(" reads %1, Val %2").arg(double(*point), 0, 'g', 9).arg(double(viaVal), 0, 'g', 9));
    }
    const std::optional<float> whole = offer::RegionalSingle(t, u"");
    static const QRegularExpression integer(QStringLiteral("^ *[+-]?[0-9]+ *$"));
    if (whole) FUZZ_CHECK(integer.match(t).hasMatch(), shown());
    // A separator of more than one character (as a system may set) is read
    // whole; no crash, and no more than one of it.
    const std::optional<float> wide = offer::RegionalSingle(t, u"..");
    if (wide) FUZZ_CHECK(std::isfinite(*wide) && t.count(QStringLiteral("..")) <= 1, shown());
}

void CheckGroupNumber(QStringView t) {
    const int g = keys::GroupNumber(t);
    const auto shown = [&] { return Shown(t.toString()) + QStringLiteral(" gives %1").arg(g); };
    FUZZ_CHECK(g >= -32768 && g <= 32767, shown());
    const QString trimmed = t.trimmed().toString();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (digits.match(trimmed).hasMatch()) FUZZ_CHECK(g == trimmed.toInt(), shown());
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!number.match(trimmed).hasMatch()) FUZZ_CHECK(g == 0, shown());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choices = in.byte();
    const QString text = fuzz::Decode(in.rest(), choices & 1);
    int fields = 0;
    for (const QStringView field : QStringView(text).split(u'\n')) {
        if (++fields > 16) break;
        CheckVal(field);
        CheckRegional(field);
        CheckGroupNumber(field);
    }
    return 0;
}
