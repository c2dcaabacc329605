// The main window started and shown in a program folder of its own, message
// boxes scripted; after each test the program must have gone idle.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "main/form1.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/tabcontrol.h"
#include "platform/msgbox.h"
#include "tests/support/idle.h"
#include "tests/support/programfolder.h"

// What the key side of the main window shows: the key lists, the counters
// and the pages.
struct KeyState {
    QStringList rows, odds, keySnapshot, oddsSnapshot, sorted, wonOdds, wonRows;
    QString label10, label11, label3;
    int tab1 = -1, tab2 = -1;
};

class MainWindowTest : public ::testing::Test {
protected:
    ProgramFolder folder;
    Form1 form;

    void SetUp() override {
        ASSERT_TRUE(form.Form_Load());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        vplat::MsgBoxScript::clear();
    }
    void TearDown() override { EXPECT_IDLE("the test's actions"); }

    // An offer row "id outcome name odds*group" as the clipboard import
    // writes it: odds in five characters, a two-digit group.
    static QString row(int id, const char* outcome, const char* odds, int group) {
        return QStringLiteral("%1 %2 Csapat %3*%4")
            .arg(id)
            .arg(QLatin1String(outcome))
            .arg(QLatin1String(odds), 5)
            .arg(group, 2, 10, QLatin1Char('0'));
    }

    KeyState keyState() const {
        KeyState s;
        s.rows = form.List1->Items();
        s.odds = form.List3->Items();
        s.keySnapshot = form.List13->Items();
        s.oddsSnapshot = form.List10->Items();
        s.sorted = form.List6->Items();
        s.wonOdds = form.List11->Items();
        s.wonRows = form.List12->Items();
        s.label10 = form.Label10->text();
        s.label11 = form.Label11->text();
        s.label3 = form.Label3->text();
        s.tab1 = form.SSTab1->Tab();
        s.tab2 = form.SSTab2->Tab();
        return s;
    }
    static void expectSameKey(const KeyState& a, const KeyState& b) {
        EXPECT_EQ(a.rows, b.rows);
        EXPECT_EQ(a.odds, b.odds);
        EXPECT_EQ(a.keySnapshot, b.keySnapshot);
        EXPECT_EQ(a.oddsSnapshot, b.oddsSnapshot);
        EXPECT_EQ(a.sorted, b.sorted);
        EXPECT_EQ(a.wonOdds, b.wonOdds);
        EXPECT_EQ(a.wonRows, b.wonRows);
        EXPECT_EQ(a.label10, b.label10);
        EXPECT_EQ(a.label11, b.label11);
        EXPECT_EQ(a.label3, b.label3);
        EXPECT_EQ(a.tab1, b.tab1);
        EXPECT_EQ(a.tab2, b.tab2);
    }

    // No odds mark and no result mark anywhere: flags, count, labels and the
    // pictures of the offer table's odds cells.
    void expectMarksCleared() {
        EXPECT_EQ(form.MarkedCount, 0);
        EXPECT_TRUE(form.Label2->text().isEmpty());
        EXPECT_TRUE(form.Label9->text().isEmpty());
        for (int r = 0; r <= 1000; ++r) {
            ASSERT_EQ(form.OddsMark[size_t(r)], 0) << r;
            ASSERT_EQ(form.ResultMark[size_t(r)], 0) << r;
        }
        for (int r = 1; r < form.Grid1->Rows(); ++r) ASSERT_FALSE(form.Grid1->HasCellPicture(r, 3)) << r;
    }
};
