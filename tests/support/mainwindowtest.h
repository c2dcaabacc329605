// The main window started and shown in a program folder of its own, message
// boxes scripted; after each test the program must have gone idle.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "main/form1.h"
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
};
