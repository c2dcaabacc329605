// The optimal list: items of opti.txt matched in order against the key rows.
#include "print/optimal.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace varprinto;

namespace {

// 21 characters of anything before the row an item names.
const QString kLead = QStringLiteral("2018.05.12 Sz 3.15 Ab");
// The two rows differ only in their seventh character, H against V, so a match decided on the
// leading number alone would take one for the other.
const QString kRow1 = QStringLiteral("12345 H*23456 D*");
const QString kRow2 = QStringLiteral("12345 V*23456 D*");

// Brackets make an empty list print as "[]" in a failure message instead of as nothing.
std::string Shown(const QStringList& lines) { return ("[" + lines.join(QStringLiteral("|")) + "]").toStdString(); }

// The number in front of a line counts the lines produced, not the items read. In the first case
// item 1 names row 2 while row 1 is still awaited, so it is skipped; items 2 and 3 then become
// lines "1" and "2".
TEST(OptimalList, MatchesItemsToKeyRowsInOrder) {
    // The cases below place the rest of an item right behind this lead, so another length would
    // shift what is compared; the test stops here then.
    ASSERT_EQ(kLead.size(), 21);
    struct Case {
        const char* what;
        // Expected lines repeat the item's whole text, lead and blanks included, not the key row
        // it matched.
        QStringList items, keys, lines;
    } cases[] = {
        {"an item for a later row is passed over",
         {kLead + kRow2, kLead + kRow1, kLead + kRow2},
         {kRow1, kRow2},
         {"1  " + kLead + kRow1, "2  " + kLead + kRow2}},
        {"a passed item is not taken back", {kLead + kRow2, kLead + kRow1}, {kRow1, kRow2}, {"1  " + kLead + kRow1}},
        {"matching ends when every row has its line",
         {kLead + kRow1, kLead + kRow1, kLead + kRow2},
         {kRow1},
         {"1  " + kLead + kRow1}},
        {"the same row twice in the key", {kLead + kRow1, kLead + kRow1}, {kRow1, kRow1},
         {"1  " + kLead + kRow1, "2  " + kLead + kRow1}},
        // The rest of an item, blanks removed, must begin the key row.
        {"the beginning of a row", {kLead + "12345 H"}, {kRow1}, {"1  " + kLead + "12345 H"}},
        {"blanks around the rest and the row", {kLead + "  " + kRow1 + "  "}, {" " + kRow1 + " "},
         {"1  " + kLead + "  " + kRow1 + "  "}},
        {"more than the row", {kLead + kRow1 + "34567 H*"}, {kRow1}, {}},
        {"letter case counts", {kLead + "12345 h*23456 d*"}, {kRow1}, {}},
        {"the first 21 characters do not count", {QStringLiteral("12345 V*23456 D* 1.5 ") + kRow1}, {kRow1},
         {"1  12345 V*23456 D* 1.5 " + kRow1}},
        // An item of 21 characters or fewer has no rest: it matches any row.
        {"an item of exactly 21 characters", {kLead}, {kRow1}, {"1  " + kLead}},
        {"a short item", {QStringLiteral("x")}, {kRow1}, {"1  x"}},
        {"an item of 22 characters", {kLead + "9"}, {kRow1}, {}},
        {"no key rows", {kLead + kRow1}, {}, {}},
        {"no items", {}, {kRow1}, {}},
    };
    for (const Case& c : cases) {
        const QStringList lines = OptimalList(c.items, c.keys);
        EXPECT_EQ(lines, c.lines) << c.what << ": " << Shown(lines);
    }
}

// Twelve lines are enough to pass from one digit to two; the two blanks after the number stay the
// same.
TEST(OptimalList, RunningNumbersGrowWithoutPadding) {
    QStringList keys, items;
    for (int i = 0; i < 12; ++i) {
        // Keys run from "10000 H*" to "10011 H*", all of one length, so no key begins another and
        // each item fits its own row only.
        keys << QStringLiteral("%1 H*").arg(10000 + i);
        items << kLead + keys.back();
    }
    const QStringList lines = OptimalList(items, keys);
    // A shorter list must stop the test, as the indexes below would run past its end.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "1  " + items[0]);
    EXPECT_EQ(lines[8], "9  " + items[8]);
    EXPECT_EQ(lines[9], "10  " + items[9]);
    EXPECT_EQ(lines[11], "12  " + items[11]);
}

}  // namespace
