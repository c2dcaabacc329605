// The main window's own procedures: the about frame, the home-page link,
// "Kilép" and closing the window, the odds-list click and the key-page counter.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "common/sitesettings.h"
#include "main/form1.h"
#include "platform/listbox.h"
#include "platform/tabcontrol.h"
#include "tests/support/idle.h"
#include "tests/support/programfolder.h"

namespace {

class MainWindow : public ::testing::Test {
protected:
    ProgramFolder folder;
    Form1 form;
    QStringList opened;
    void SetUp() override {
        vplat::SetOpenAddressHandler([this](const QString& a) {
            opened << a;
            return 2;  // as when no browser opens
        });
        ASSERT_TRUE(form.Form_Load());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void TearDown() override {
        EXPECT_IDLE("the test's actions");
        vplat::SetOpenAddressHandler({});
    }

    static QStringList rows(const char* prefix, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) out << QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(i);
        return out;
    }
};

TEST_F(MainWindow, EitherAboutLabelHidesTheWholeFrameForGood) {
    for (QLabel* l : {form.Label4, form.Label5}) {
        form.Frame1->show();
        EXPECT_EQ(l->toolTip(), QStringLiteral(" Klikkelésre eltűnik! "));
        QTest::mouseClick(l, Qt::LeftButton);
        EXPECT_TRUE(form.Frame1->isHidden());
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(MainWindow, HomePageLinkMinimisesEvenWhenNothingOpens) {
    EXPECT_EQ(form.Label6->text(), site::MakerHomePage());
    QTest::mouseClick(form.Label6, Qt::LeftButton);
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(opened, QStringList{site::MakerHomePage()});
    EXPECT_TRUE(vplat::MsgBoxScript::shown().empty());
}

TEST_F(MainWindow, KilepEndsTheProgramAtOnce) {
    form.List1->AddItems(rows("unsaved", 3));
    const int before = vplat::EndProgramCount();
    form.Command5->click();
    EXPECT_EQ(vplat::EndProgramCount(), before + 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(vplat::MsgBoxScript::shown().empty());
}

TEST_F(MainWindow, ClosingFromTheTitleBarEndsTheProgramLikeKilep) {
    const int before = vplat::EndProgramCount();
    form.close();
    EXPECT_EQ(vplat::EndProgramCount(), before + 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MainWindow, ClickOnEmptyOddsListKeepsThePage) {
    form.List3_Click();
    EXPECT_EQ(form.SSTab1->Tab(), 0);
}

TEST_F(MainWindow, ClickOnAnOddsShowsAndSelectsItsKeyRow) {
    form.List1->ReplacePairs(rows("key", 200), rows("odds", 200));
    form.SSTab2->SetTab(0);
    QCoreApplication::processEvents();
    const QRect r = form.List3->visualRect(form.List3->model()->index(4, form.List3->modelColumn()));
    QTest::mouseClick(form.List3->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(form.List3->ListIndex(), 4);
    EXPECT_EQ(form.SSTab1->Tab(), 1);
    EXPECT_EQ(form.List1->ListIndex(), 4);
    EXPECT_EQ(form.List1->TopIndex(), 4);

    form.List3->SetListIndex(150);
    form.List3_Click();
    EXPECT_EQ(form.List1->ListIndex(), 150);
    EXPECT_EQ(form.List1->TopIndex(), 150);
}

TEST_F(MainWindow, KeyRowsAndOddsListAreOnePairOfLists) {
    form.List1->ReplacePairs(rows("key", 3), rows("odds", 3));
    form.List3->SetListIndex(1);
    form.List3->RemoveItem(1);
    EXPECT_EQ(form.List1->Items(), (QStringList{"key 0", "key 2"}));
    EXPECT_EQ(form.List3->Items(), (QStringList{"odds 0", "odds 2"}));

    // A row added to one list gives the other an empty line in its place.
    form.List1->AddItem(QStringLiteral("key 3"));
    EXPECT_EQ(form.List3->Items(), (QStringList{"odds 0", "odds 2", QString()}));
    form.List3->SetList(2, QStringLiteral("odds 3"));
    EXPECT_EQ(form.List1->List(2), QStringLiteral("key 3"));

    // Odds texts for fewer rows: each list holds its own lines, the odds list
    // shows no line past its last one, and the key rows past it stand alone;
    // emptying either list empties both.
    form.List1->ReplacePairs(rows("key", 4), rows("odds", 2));
    EXPECT_EQ(form.List1->Items(), rows("key", 4));
    EXPECT_EQ(form.List3->Items(), rows("odds", 2));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(form.List1->isRowHidden(i)) << i;
        EXPECT_EQ(form.List3->isRowHidden(i), i >= 2) << i;
    }
    form.List1->RemoveItem(3);
    EXPECT_EQ(form.List1->Items(), rows("key", 3));
    EXPECT_EQ(form.List3->Items(), rows("odds", 2));
    form.List3->RemoveItem(0);
    EXPECT_EQ(form.List1->Items(), (QStringList{"key 1", "key 2"}));
    EXPECT_EQ(form.List3->Items(), (QStringList{"odds 1"}));
    EXPECT_TRUE(form.List3->isRowHidden(1));
    // Lists of one length again show every line.
    form.List1->ReplacePairs(rows("key", 2), rows("odds", 2));
    EXPECT_FALSE(form.List3->isRowHidden(1));
    form.List3->Clear();
    EXPECT_EQ(form.List1->ListCount(), 0);

    // Each list keeps a selection of its own.
    form.List1->ReplacePairs(rows("key", 3), rows("odds", 3));
    form.List1->SetListIndex(0);
    form.List3->SetListIndex(2);
    EXPECT_EQ(form.List1->ListIndex(), 0);
    EXPECT_EQ(form.List3->ListIndex(), 2);
    form.List3_Click();
    EXPECT_EQ(form.List1->ListIndex(), 2);
}

TEST_F(MainWindow, KeyPageCountsTheKeyRows) {
    form.Label11->setText(QStringLiteral("x"));
    form.SSTab1->SetTab(1);  // an empty key
    EXPECT_EQ(form.Label11->text(), QStringLiteral("0"));

    form.SSTab1->SetTab(0);
    form.List1->AddItems(rows("key", 7));
    EXPECT_EQ(form.Label11->text(), QStringLiteral("0"));  // the offer page leaves it
    form.SSTab1->Bar()->setCurrentIndex(1);                 // as the user's click on the tab
    EXPECT_EQ(form.Label11->text(), QStringLiteral("7"));
    EXPECT_EQ(form.SSTab1->Tab(), 1);
    EXPECT_FALSE(form.List1->isHidden() || !form.List1->isVisible());
    EXPECT_FALSE(form.List5->isVisible());
}

}  // namespace
