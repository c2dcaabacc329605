#include "main/keys/keyengine.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "platform/fonts.h"

using namespace Qt::StringLiterals;

namespace {

// A measure with whole widths per character: digits 6, blank 3, others 4.
int CharWidths(const QString& text) {
    int w = 0;
    for (const QChar c : text) w += c.isDigit() ? 6 : c == u' ' ? 3 : 4;
    return w;
}

TEST(PadToWidth, PutsBlanksInFrontUntilTheTextIsWideEnough) {
    const struct {
        const char16_t* text;
        int n;
        int blanks;
    } cases[] = {
        {u"1.50", 10, 13},         // 22 wide, ten digits 60: 13 blanks make 61
        {u"11.52", 10, 11},        // 28 + 33
        {u"1234567.89", 10, 1},    // 58: short by less than a blank
        {u"12345678.90", 10, 0},   // 64: already wider, unchanged
        {u"", 10, 20},             // blanks only, exactly 60
        {u"0.0000000", 15, 13},    // the evaluation's zero return: 52 + 39 of 90
        {u"1.50", 0, 0},
        {u"1.50", -3, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(testing::Message() << '"' << text.toStdString() << "\", n " << c.n);
        const QString padded = keys::PadToWidth(text, c.n, CharWidths);
        EXPECT_EQ(padded, QString(c.blanks, u' ') + text);
        const int target = 6 * std::max(c.n, 0);
        // the fewest blanks that reach the width
        EXPECT_GE(CharWidths(padded), target);
        if (padded.size() > text.size()) {
            EXPECT_LT(CharWidths(padded.mid(1)), target);
        }
    }
}

TEST(PadToWidth, StopsWhenABlankAddsNoWidth) {
    const auto noBlankWidth = [](const QString& text) {
        int w = 0;
        for (const QChar c : text) w += c == u' ' ? 0 : 6;
        return w;
    };
    EXPECT_EQ(keys::PadToWidth(u"1.50"_s, 10, noBlankWidth), u"1.50"_s);
    EXPECT_EQ(keys::PadToWidth(QString(), 10, noBlankWidth), QString());
}

class PadInFont : public testing::Test {
protected:
    static QStringList Texts() {
        QStringList texts = {u""_s, u"0.00"_s, u"1.01"_s, u"1.50"_s, u"9.60"_s, u"11.52"_s, u"111.11"_s,
                             u"4444.44"_s, u"1234567.89"_s, u"12345678.90"_s, u"999999999.99"_s,
                             u"0.0000000"_s, u"Inf"_s, u"WWWWWWWWWWWWWW"_s};
        for (int i = 0; i < 200; ++i) texts << keys::FormatOdds(1.0f + float(i) * 7.37f);
        return texts;
    }
};

TEST_F(PadInFont, RightAlignsToTheWidthOfNSixesWithinOneBlank) {
    const QFontMetrics metrics(vplat::WindowFont());
    const int target = metrics.horizontalAdvance(u"6666666666"_s);
    const int blank = metrics.horizontalAdvance(u" "_s);
    ASSERT_GT(blank, 0);

    const QString padded = keys::PadToWidth(u"1.50"_s, 10, vplat::WindowFont());
    EXPECT_TRUE(padded.startsWith(u"  "_s));
    EXPECT_EQ(padded.trimmed(), u"1.50"_s);
    EXPECT_GE(metrics.horizontalAdvance(padded), target);
    EXPECT_LT(metrics.horizontalAdvance(padded.mid(1)), target);
    EXPECT_LT(metrics.horizontalAdvance(padded), target + blank + 1);

    const QString wide = u"12345678901.00"_s;
    EXPECT_EQ(keys::PadToWidth(wide, 10, vplat::WindowFont()), wide);

    const QString blanks = keys::PadToWidth(QString(), 10, vplat::WindowFont());
    EXPECT_FALSE(blanks.isEmpty());
    EXPECT_TRUE(blanks.trimmed().isEmpty());
    EXPECT_GE(metrics.horizontalAdvance(blanks), target);
}

// The font padder steps to the blank count from an estimate; it must give
// what adding one blank at a time gives, in the window font, bold, and a
// monospaced font.
TEST_F(PadInFont, FontPadderMatchesOneBlankAtATime) {
    QFont mono(u"Fixedsys"_s);
    mono.setPointSize(9);
    for (const QFont& font : {vplat::WindowFont(), vplat::WindowFont(true), mono}) {
        const QFontMetrics metrics(font);
        const keys::WidthMeasure measure = [&metrics](const QString& s) { return metrics.horizontalAdvance(s); };
        const keys::FontPadder padder(font);
        // the window font adds up the advances of number texts; letters are
        // always measured whole
        if (font == vplat::WindowFont()) {
            EXPECT_TRUE(padder.addsAdvances());
        }
        for (const int n : {0, 1, 5, 10, 15, 40}) {
            for (const QString& text : Texts()) {
                SCOPED_TRACE(testing::Message() << font.family().toStdString() << ", n " << n << ", \""
                                                << text.toStdString() << '"');
                ASSERT_EQ(padder(text, n), keys::PadToWidth(text, n, measure));
            }
        }
    }
}

}  // namespace
