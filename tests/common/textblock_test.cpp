#include "common/textblock.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>

namespace {

// How many hold the block of a text: its texts and their copies (each copy
// of a text holds the block as the text does), and the writer while it
// lives.
int Holders(QString text) { return text.data_ptr().d_ptr()->ref_.loadRelaxed() - 1; }

// Every text ends with a 0 character, as any QString does.
void ExpectEndsWithZero(const QString& text) { EXPECT_EQ(text.utf16()[text.size()], 0) << text.toStdString(); }

QStringList Made(const QStringList& texts, qsizetype characters = 64) {
    TextBlockWriter writer(characters);
    QStringList made;
    for (const QString& t : texts) made.append(writer.add(t));
    return made;
}

const QStringList kRows = {"12345 H*23456 D*", "34567 V*", "", "45678 H*56789 V*67890 D*"};

TEST(TextBlock, TextsShareOneBlockEachWithItsCharactersAndAZeroAfterThem) {
    const QStringList made = Made(kRows);
    ASSERT_EQ(made, kRows);
    for (const QString& t : made) {
        EXPECT_FALSE(t.isNull());
        EXPECT_TRUE(t.isSharedWith(made.front())) << t.toStdString();
        ExpectEndsWithZero(t);
    }
    // One after the other in the block.
    EXPECT_EQ(made[1].constData(), made[0].constData() + made[0].size() + 1);
    EXPECT_EQ(Holders(made[0]), 4);
}

TEST(TextBlock, TextsWrittenInPlace) {
    TextBlockWriter writer(16);
    char16_t* at = writer.room(8);
    const char16_t pick[] = u"12345 H*xyz";
    std::copy(pick, pick + 11, at);
    const QString text = writer.take(8);  // what is written past the text is not taken
    EXPECT_EQ(text, QStringLiteral("12345 H*"));
    ExpectEndsWithZero(text);
}

// A text that does not fit starts a new block; the texts of the block
// before stay as they are, and each block goes with its last text.
TEST(TextBlock, ATextWithoutRoomStartsANewBlock) {
    auto writer = std::make_unique<TextBlockWriter>(20);
    const QString a = writer->add(u"12345 H*");  // 9 of 20
    const QString b = writer->add(u"23456 D*");  // 18 of 20
    const QString c = writer->add(u"34567 V*");  // a new block, as large as it needs
    const QString d = writer->add(u"45678 H*");  // and again
    char16_t* room = writer->room(8, 100);       // a block of 100
    std::copy_n(u"56789 V*", 8, room);
    const QString e = writer->take(8);
    const QString f = writer->add(u"67890 D*");  // the same block
    writer.reset();
    EXPECT_EQ(QStringList({a, b, c, d, e, f}), QStringList({"12345 H*", "23456 D*", "34567 V*", "45678 H*", "56789 V*", "67890 D*"}));
    EXPECT_TRUE(a.isSharedWith(b));
    EXPECT_FALSE(b.isSharedWith(c));
    EXPECT_FALSE(c.isSharedWith(d));
    EXPECT_TRUE(e.isSharedWith(f));
    EXPECT_EQ(Holders(a), 2);
    EXPECT_EQ(Holders(c), 1);
    EXPECT_EQ(Holders(e), 2);
    for (const QString& t : {a, b, c, d, e, f}) ExpectEndsWithZero(t);
}

// A copy shares the characters; a change to a text or to a copy changes
// that text only, whatever the change, and leaves the block to the others.
TEST(TextBlock, AChangedTextLeavesTheOthersAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(QString&)> change;
        QString expected;
    } cases[] = {
        {"append", [](QString& t) { t += QStringLiteral("99999 H*"); }, "34567 V*99999 H*"},
        {"append one", [](QString& t) { t.append(u'x'); }, "34567 V*x"},
        {"prepend", [](QString& t) { t.prepend(QStringLiteral("99999 H*")); }, "99999 H*34567 V*"},
        {"set a character", [](QString& t) { t[6] = u'D'; }, "34567 D*"},
        {"replace", [](QString& t) { t.replace(u'V', u'H'); }, "34567 H*"},
        {"insert", [](QString& t) { t.insert(0, u'0'); }, "034567 V*"},
        {"truncate", [](QString& t) { t.truncate(5); }, "34567"},
        {"chop", [](QString& t) { t.chop(3); }, "34567"},
        {"resize longer", [](QString& t) { t.resize(10, u'-'); }, "34567 V*--"},
        {"remove", [](QString& t) { t.remove(0, 5); }, " V*"},
        {"fill", [](QString& t) { t.fill(u'0'); }, "00000000"},
        {"data", [](QString& t) { t.data()[0] = u'9'; }, "94567 V*"},
        {"reserve and append", [](QString& t) { t.reserve(100); t += u'!'; }, "34567 V*!"},
        {"squeeze", [](QString& t) { t.squeeze(); }, "34567 V*"},
        {"clear", [](QString& t) { t.clear(); }, ""},
        {"assign", [](QString& t) { t = QStringLiteral("new"); }, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList made = Made(kRows);
        {
            // A text changed where its copy is held too.
            QString copy = made[1];
            EXPECT_EQ(copy.constData(), made[1].constData());
            c.change(copy);
            EXPECT_EQ(copy, c.expected);
            ExpectEndsWithZero(copy);
            EXPECT_EQ(made, kRows);
        }
        {
            // The list's own text changed; the others in the block as they were.
            QStringList texts = made;
            c.change(texts[1]);
            EXPECT_EQ(texts[1], c.expected);
            ExpectEndsWithZero(texts[1]);
            EXPECT_EQ(made, kRows);
            for (const QString& t : made) ExpectEndsWithZero(t);
        }
        {
            // The last text of its block changed: the block is its own.
            QString last = Made(kRows)[1];
            EXPECT_EQ(Holders(last), 1);
            EXPECT_TRUE(last.isDetached());
            c.change(last);
            EXPECT_EQ(last, c.expected);
            ExpectEndsWithZero(last);
        }
    }
}

// The block lives as long as any of its texts: the texts left read as they
// were after the others and the writer went. (The sanitizer build reports
// a block that is never freed, or freed twice.)
TEST(TextBlock, TheBlockGoesWithItsLastText) {
    QString kept;
    QString copy;
    {
        QStringList made = Made(kRows);
        EXPECT_EQ(Holders(made[3]), 4);
        kept = made[3];
        copy = kept;
        EXPECT_EQ(Holders(kept), 6);
        made.removeFirst();
        EXPECT_EQ(Holders(kept), 5);
    }
    EXPECT_EQ(kept, kRows[3]);
    EXPECT_EQ(Holders(kept), 2);
    copy.clear();
    EXPECT_EQ(Holders(kept), 1);
    EXPECT_TRUE(kept.isDetached());
    kept += QStringLiteral("78901 H*");  // the block is the text's alone: it grows in place or moves
    EXPECT_EQ(kept, kRows[3] + QStringLiteral("78901 H*"));
    ExpectEndsWithZero(kept);

    // A writer that took no text frees its block itself.
    TextBlockWriter unused(1000);
    unused.room(10);
}

}  // namespace
