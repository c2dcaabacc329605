// The main window started and shown in a program folder of its own, message
// boxes scripted; after each test the program must have gone idle.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "main/form1.h"
#include "platform/grid.h"
#include "platform/msgbox.h"
#include "tests/support/idle.h"
#include "tests/support/programfolder.h"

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
