// The order of a sorted list box, as the sorted odds list and the library's
// description list keep their rows: the case-insensitive text comparison,
// texts that compare equal in the order they came. Checked against a stable
// sort by that comparison on random texts of every kind the lists see, and
// on texts made to compare equal.
#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "main/keys/keyengine.h"
#include "platform/fonts.h"
#include "platform/listbox.h"

using namespace Qt::StringLiterals;

namespace {

QStringList StableSorted(QStringList texts) {
    std::stable_sort(texts.begin(), texts.end(), vplat::ListBox::SortsBefore);
    return texts;
}

// Random texts of one kind.
class Texts {
public:
    explicit Texts(unsigned seed) : random_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Odds texts as a key build makes them, from a few products (so many
    // texts are equal) or from products of any size.
    QStringList odds(int n, bool fewProducts) {
        static const keys::FontPadder padder(vplat::WindowFont());
        QStringList out;
        for (int i = 0; i < n; ++i) {
            float product;
            if (fewProducts) {
                product = 1.0f + float(below(40)) * 0.25f;
            } else {
                const int magnitude = below(9);
                product = float(std::uniform_real_distribution<double>(0, 1)(random_) * std::pow(10.0, magnitude));
                if (below(20) == 0) product = 0;
            }
            out << padder(keys::FormatOdds(product), keys::kOddsTextDigits);
        }
        return out;
    }

    // Texts from an alphabet, with leading blanks now and then.
    QStringList from(const QString& alphabet, int n, int longest) {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            QString t(below(4) == 0 ? below(6) : 0, u' ');
            const int length = below(longest + 1);
            for (int k = 0; k < length; ++k) t += alphabet[below(int(alphabet.size()))];
            out << t;
        }
        return out;
    }

private:
    std::mt19937 random_;
};

// Every way a sorted list takes rows gives the order of a stable sort.
void ExpectListOrder(const QStringList& texts, const char* what) {
    SCOPED_TRACE(what);
    const QStringList expected = StableSorted(texts);
    EXPECT_EQ(vplat::ListBox::SortedRows(texts), expected);

    vplat::ListBox replaced(nullptr, true);
    replaced.AddItem(QStringLiteral("gone"));
    replaced.ReplaceItems(texts);
    EXPECT_EQ(replaced.ListCount(), texts.size());
    for (int i = 0; i < replaced.ListCount(); i += std::max<int>(1, replaced.ListCount() / 50))
        ASSERT_EQ(replaced.List(i), expected[i]) << i;
    EXPECT_EQ(replaced.Items(), expected);

    // Added in two parts: the rows already there come before equal new ones.
    vplat::ListBox added(nullptr, true);
    const qsizetype half = texts.size() / 2;
    added.AddItems(texts.mid(0, half));
    added.AddItems(texts.mid(half));
    EXPECT_EQ(added.Items(), expected);

    // One by one.
    if (texts.size() <= 400) {
        vplat::ListBox one(nullptr, true);
        for (const QString& t : texts) one.AddItem(t);
        EXPECT_EQ(one.Items(), expected);
    }
}

TEST(SortedList, KeepsTheOrderOfTheCaseInsensitiveComparison) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        Texts t(seed);
        ExpectListOrder(t.odds(5000, true), "odds texts of few products");
        ExpectListOrder(t.odds(5000, false), "odds texts of any size");
        // Letters of both cases and the characters between the capitals and
        // the small letters, which sort differently once case is ignored.
        ExpectListOrder(t.from(u"aAbBzZ_[`^09 .-"_s, 3000, 6), "ASCII of both cases");
        ExpectListOrder(t.from(u"aAbB"_s, 3000, 3), "short texts, many equal but for case");
        ExpectListOrder(t.from(u"0123456789 .H*"_s, 1000, 40), "long texts (key rows)");
        ExpectListOrder(t.from(u"aAÁáőŐűŰ .é"_s, 1000, 8), "accented letters");
        ExpectListOrder(t.from(u"a\tb\u00A0 "_s, 1000, 5), "tabs and no-break spaces");
        ExpectListOrder(t.from(u"  "_s, 200, 8), "blanks only and empty texts");
        QStringList mixed = t.odds(2000, false) + t.from(u"aAzZ09 ._"_s, 500, 20) + t.from(u" "_s, 50, 3);
        std::shuffle(mixed.begin(), mixed.end(), std::mt19937(seed));
        ExpectListOrder(mixed, "odds texts among other texts");
        QStringList shortMixed = t.odds(300, true) + t.from(u"aAzZ_"_s, 200, 3) + t.from(u" "_s, 30, 2);
        std::shuffle(shortMixed.begin(), shortMixed.end(), std::mt19937(seed));
        ExpectListOrder(shortMixed, "odds texts among short texts and blanks");
    }
}

TEST(SortedList, EqualTextsKeepTheOrderTheyCameIn) {
    // Equal but for case: which one is which shows in the result.
    const QStringList texts = {u"b"_s, u"Abc"_s, u"  2.50"_s, u"aBC"_s, u"  2.50"_s, u"ABC"_s, u"B"_s,
                               u"abc"_s, u" "_s,    u""_s,       u"  "_s, u"Á"_s,     u"á"_s};
    const QStringList expected = {u""_s,    u" "_s,   u"  "_s,  u"  2.50"_s, u"  2.50"_s, u"Abc"_s, u"aBC"_s,
                                  u"ABC"_s, u"abc"_s, u"b"_s,   u"B"_s,      u"Á"_s,      u"á"_s};
    EXPECT_EQ(StableSorted(texts), expected);
    ExpectListOrder(texts, "equal texts");
}

}  // namespace
