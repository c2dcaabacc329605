// Key builds, the ban check, key row deletion and the fixed-pick undo as the
// user drives them in the main window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "main/form1.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/tabcontrol.h"
#include "tests/support/mainwindowtest.h"

using vplat::MsgBoxScript::shown;

namespace {

// Fixture for the key tests: it fills the offer list, converts it into the table, marks odds by
// clicking cells, and leaves each test to press a build, delete or undo button and compare the
// lists, labels and page that result.
class KeyWindow : public MainWindowTest {
protected:

    // Offer rows "id outcome name odds*group", converted into the table.
    void convert(const QStringList& rows) {
        // The old offer is cleared first so the row count check below sees just these rows. That
        // check expects one more than was passed in, since table row 0 is not an offer row. An
        // ASSERT in a helper leaves the helper alone, so the calling test runs on after a failure
        // here.
        form.List5->Clear();
        form.List5->AddItems(rows);
        form.Command2->click();
        ASSERT_EQ(form.OfferRowCount, rows.size() + 1);
    }
    // n rows of pairwise different events; group g(i) for row i (0-based).
    void convertNumbered(int n, const std::function<int(int)>& group) {
        // Ids start at 10000 so they keep five digits even for 100 rows, which gives each pick the
        // same length of text, "10000 H*".
        QStringList rows;
        for (int i = 0; i < n; ++i) rows << row(10000 + i, "H", "1,50", group(i));
        convert(rows);
    }
    // Takes table row numbers, which start at 1 for the first offer row, unlike the 0-based index
    // in convertNumbered. The click must land in column 3 to mark the odds.
    void mark(std::initializer_list<int> tableRows) {
        for (int r : tableRows) form.Grid1->ClickCell(r, 3);
    }
    // Strips the blanks that pad the odds texts, so values can be compared without depending on
    // the font.
    QStringList trimmed(const QStringList& l) const {
        QStringList out;
        for (const QString& s : l) out << s.trimmed();
        return out;
    }
};

TEST_F(KeyWindow, MissingOrTooFewMarksChangeNothing) {
    convertNumbered(4, [](int i) { return i + 1; });
    // Seeds a one-row key with its odds, so a refused build that cleared or replaced the lists
    // would show up below.
    form.List1->ReplacePairs({QStringLiteral("earlier key")}, {QStringLiteral("      1.00")});

    form.Command8->click();  // type 3 without a mark
    mark({1, 2, 3});
    form.Command8->click();  // type 3 needs four marked odds
    // ASSERT rather than EXPECT, because the lines below index into the messages.
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Nincs ODDS kijelölve !"));
    EXPECT_EQ(shown()[1].text, QStringLiteral("Hibás tippelés !"));
    for (const auto& m : shown()) {
        EXPECT_EQ(m.icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(m.buttons, vplat::MsgButtons::Ok);
        EXPECT_EQ(m.title, QStringLiteral("Morvik-Soft/2018"));
    }
    EXPECT_EQ(form.List1->Items(), QStringList{QStringLiteral("earlier key")});
    EXPECT_EQ(form.List3->ListCount(), 1);
    EXPECT_EQ(form.SSTab1->Tab(), 0);

    // The same three marks are enough for type 2, so the refusal above left them usable. Pairs of
    // three give 3 rows, and the message count stays at 2.
    form.Command13->click();  // type 2 from three marks: three rows
    EXPECT_EQ(shown().size(), 2u);
    EXPECT_EQ(form.List1->Items(),
              (QStringList{"10000 H*10001 H*", "10000 H*10002 H*", "10001 H*10002 H*"}));
}

TEST_F(KeyWindow, BuildsBeforeTheFirstConvertAreRefused) {
    form.Command30->click();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Nincs ODDS kijelölve !"));
}

TEST_F(KeyWindow, TypeThreeBuildIsPublished) {
    convert({row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2), row(33333, "V", "2,00", 3),
             row(44444, "H", "1,80", 4)});
    mark({1, 2, 3, 4});
    // Leftovers of an earlier evaluation: a new key has to clear both lists and Label3.
    form.List11->AddItem(QStringLiteral("old win"));
    form.List12->AddItem(QStringLiteral("old row"));
    form.Label3->setText(QStringLiteral("12.5"));
    form.Command8->click();

    const QStringList rows = {"11111 H*22222 D*33333 V*", "11111 H*22222 D*44444 H*",
                              "11111 H*33333 V*44444 H*", "22222 D*33333 V*44444 H*"};
    EXPECT_EQ(form.List1->Items(), rows);
    EXPECT_EQ(form.List13->Items(), rows);
    // Each value is the product of the three odds in the row at the same index, for example 1.50 *
    // 3.20 * 2.00 = 9.60. List3 therefore stays in key row order, while List6 holds the same texts
    // sorted.
    EXPECT_EQ(trimmed(form.List3->Items()), (QStringList{"9.60", "8.64", "5.40", "11.52"}));
    EXPECT_EQ(form.List10->Items(), form.List3->Items());
    QStringList sorted = form.List3->Items();
    // This is a text sort, not a numeric one. It relies on the leading blanks, which sort before
    // digits, so that 9.60 comes ahead of 11.52.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(form.List6->Items(), sorted);
    EXPECT_EQ(form.List11->ListCount(), 0);
    EXPECT_EQ(form.List12->ListCount(), 0);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("4"));
    EXPECT_TRUE(form.Label3->text().isEmpty());
    // Switching to the key page counts the rows there.
    EXPECT_EQ(form.SSTab1->Tab(), 1);
    EXPECT_EQ(form.Label11->text(), QStringLiteral("4"));
    EXPECT_EQ(form.SSTab2->Tab(), 0);
    EXPECT_FALSE(vplat::HourglassShown());
    // The marks stay: a key of another type can follow at once.
    EXPECT_EQ(form.MarkedCount, 4);
    // Four marks taken two at a time give 6 rows.
    form.Command13->click();
    EXPECT_EQ(form.List1->ListCount(), 6);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("6"));
    // Already on the key page: the second counter stays blank.
    EXPECT_TRUE(form.Label11->text().isEmpty());
}

TEST_F(KeyWindow, OddsTextsStandRightAlignedToTenDigits) {
    convert({row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2), row(33333, "V", "12,5", 3)});
    mark({1, 2, 3});
    form.Command24->click();
    const QFontMetrics fm(form.font());
    const int target = fm.horizontalAdvance(QString(10, QLatin1Char('6')));
    for (const QString& t : form.List3->Items()) {
        // The two checks together pin the padding to the minimum: the text reaches the width of
        // ten digits, and with its first character removed it no longer does.
        EXPECT_GE(fm.horizontalAdvance(t), target) << t.toStdString();
        EXPECT_LT(fm.horizontalAdvance(t.mid(1)), target) << t.toStdString();
    }
    EXPECT_EQ(form.List3->List(2).trimmed(), QStringLiteral("12.50"));
    // Text already wider than the target comes back unchanged, and an empty text becomes nothing
    // but blanks.
    EXPECT_EQ(form.PadToWidth(QStringLiteral("123456789012"), 10), QStringLiteral("123456789012"));
    EXPECT_TRUE(form.PadToWidth(QString(), 10).trimmed().isEmpty());
}

TEST_F(KeyWindow, NeighbourTestOfTypeFourLetsSeparatedGroupsMeet) {
    // Groups 1, 2, 1, 3, 4 in table order.
    const int groups[] = {1, 2, 1, 3, 4};
    convertNumbered(5, [&](int i) { return groups[i]; });
    form.Command33->click();  // "X": every row marked
    form.Command14->click();
    // Groups 1, 2, 1, 3 pass because no two picks next to each other share a group, although the
    // first and third do.
    EXPECT_TRUE(form.List1->Items().contains(QStringLiteral("10000 H*10001 H*10002 H*10003 H*")));
    // Type 3 checks every pick: the two picks of group 1 never meet.
    form.Command8->click();
    for (const QString& r : form.List1->Items())
        EXPECT_FALSE(r.contains(QStringLiteral("10000 H*")) && r.contains(QStringLiteral("10002 H*"))) << r.toStdString();
}

// Twelve out of 100 marks would give far more rows than the limit. The rows built up to the limit
// are still published, with the counter, the page switch and the hourglass handled as after a full
// build.
TEST_F(KeyWindow, RowLimitStopsTypeTwelveWithItsMessage) {
    // 100 marked odds in 100 different groups ("00" to "99").
    convertNumbered(100, [](int i) { return i; });
    form.Command33->click();
    form.Command30->click();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Maximum 32736 sor generálható!"));
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
    EXPECT_EQ(form.List1->ListCount(), 32736);
    EXPECT_EQ(form.List3->ListCount(), 32736);
    EXPECT_EQ(form.List6->ListCount(), 32736);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("32736"));
    EXPECT_EQ(form.SSTab1->Tab(), 1);
    EXPECT_FALSE(vplat::HourglassShown());
    // Twelve picks of eight characters each make 96.
    EXPECT_EQ(form.List1->List(0).size(), 96);
}

TEST_F(KeyWindow, AllMarksInOneGroupGiveAnEmptyKey) {
    convertNumbered(6, [](int) { return 7; });
    form.Command33->click();
    form.List1->AddItem(QStringLiteral("earlier key"));
    // No two picks may share a group here, so no row can be formed. That counts as a finished
    // build: no message, the earlier key is replaced by an empty one and the key page opens.
    form.Command15->click();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.List1->ListCount(), 0);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("0"));
    EXPECT_EQ(form.SSTab1->Tab(), 1);
}

// The procedure reads RowText, collects the group of each pick in List2 in sorted order, and sets
// BanHit when a group occurs twice. Here picks of groups 2, 3 and 1 are listed as 01, 02, 03.
TEST_F(KeyWindow, BanCheckProcedure) {
    convert({row(11111, "H", "1,50", 1), row(11111, "D", "3,20", 1), row(22222, "H", "2,00", 3),
             row(33333, "V", "2,10", 2)});
    form.RowText = QStringLiteral("33333 V*22222 H*11111 H*");
    form.Command11_Click();
    EXPECT_EQ(form.BanHit, 0);
    EXPECT_EQ(form.List2->Items(), (QStringList{"01", "02", "03"}));
    form.RowText = QStringLiteral("11111 H*22222 H*11111 D*");  // one event twice
    form.Command11_Click();
    EXPECT_EQ(form.BanHit, 1);
    // An empty row must also reset the result, since BanHit is still 1 and List2 still filled from
    // the call before.
    form.RowText = QString();
    form.Command11_Click();
    EXPECT_EQ(form.BanHit, 0);
    EXPECT_EQ(form.List2->ListCount(), 0);
}

TEST_F(KeyWindow, DeletingAKeyRowKeepsTheSnapshots) {
    convertNumbered(4, [](int i) { return i + 1; });
    form.Command33->click();
    form.Command13->click();  // six rows
    const QStringList built = form.List1->Items();
    form.Label3->setText(QStringLiteral("3.2"));

    form.Command12->click();  // nothing selected in the odds list
    EXPECT_EQ(form.List1->ListCount(), 6);
    EXPECT_EQ(form.Label3->text(), QStringLiteral("3.2"));
    form.List1->SetListIndex(2);  // a key row alone does not count
    form.Command12->click();
    EXPECT_EQ(form.List1->ListCount(), 6);

    // Leaves the key page, so that the check for page 1 below proves the deletion switches back to
    // it.
    form.SSTab1->SetTab(0);
    // The selection in the odds list decides which row goes: List1 and List3 run in parallel, so
    // index 2 is removed from both. List6 shrinks too, while List13 and List10 keep all six rows
    // as built.
    form.List3->SetListIndex(2);
    form.Command12->click();
    QStringList expected = built;
    expected.removeAt(2);
    EXPECT_EQ(form.List1->Items(), expected);
    EXPECT_EQ(form.List3->ListCount(), 5);
    EXPECT_EQ(form.List6->ListCount(), 5);
    EXPECT_EQ(form.List13->Items(), built);
    EXPECT_EQ(form.List10->ListCount(), 6);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("5"));
    EXPECT_TRUE(form.Label3->text().isEmpty());
    EXPECT_EQ(form.SSTab1->Tab(), 1);
    EXPECT_EQ(form.List3->ListIndex(), -1);
    EXPECT_EQ(form.List1->ListIndex(), -1);
}

TEST_F(KeyWindow, DeletingTheLastKeyRows) {
    convertNumbered(2, [](int i) { return i + 1; });
    form.Command33->click();
    form.Command24->click();  // two rows
    form.List3->SetListIndex(1);
    form.Command12->click();
    EXPECT_EQ(form.List1->Items(), QStringList{QStringLiteral("10000 H*")});
    EXPECT_EQ(form.List3->ListCount(), 1);
    // Removing the sole remaining row must leave empty lists and a counter of 0.
    form.List3->SetListIndex(0);
    form.Command12->click();
    EXPECT_EQ(form.List1->ListCount(), 0);
    EXPECT_EQ(form.List6->ListCount(), 0);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("0"));
}

TEST_F(KeyWindow, FixedPickUndoBringsBackTheConvertedOffer) {
    form.Command10->click();  // before any Convert: nothing
    EXPECT_EQ(form.List5->ListCount(), 0);
    EXPECT_EQ(form.OfferRowCount, 0);

    const QStringList offer = {row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2), row(33333, "V", "2,00", 3)};
    convert(offer);
    mark({1, 2, 3});
    form.Command24->click();
    const QStringList key = form.List1->Items();
    // Imitates the state after a fixed pick by hand: one row gone, a foreign one added, the
    // counter and Grid2 filled. Undo must therefore restore the whole converted offer, as putting
    // back the missing row alone would leave 44444 in the list.
    form.List5->RemoveItem(1);  // as a fixed pick takes its row out
    form.List5->AddItem(row(44444, "H", "1,10", 4));
    form.FixCount = 1;
    form.Grid2->SetTextMatrix(1, 1, QStringLiteral("22222"));

    form.Command10->click();
    EXPECT_EQ(form.List5->Items(), offer);
    EXPECT_EQ(form.List7->Items(), offer);
    EXPECT_EQ(form.Grid1->TextMatrix(2, 1), QStringLiteral("22222"));
    // Three offer rows plus row 0.
    EXPECT_EQ(form.OfferRowCount, 4);
    EXPECT_EQ(form.FixCount, 0);
    EXPECT_TRUE(form.Grid2->TextMatrix(1, 1).isEmpty());
    EXPECT_EQ(form.MarkedCount, 0);
    EXPECT_TRUE(form.Label2->text().isEmpty());
    EXPECT_EQ(form.Label1->text(), QStringLiteral("3"));
    EXPECT_EQ(form.List1->Items(), key);  // the key stays
}

}  // namespace
