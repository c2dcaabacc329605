// The filtering program's window started and shown in a program folder of
// its own, message boxes, file dialogs and modal windows scripted; after each
// test the program must have gone idle.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "filter/form1.h"
#include "platform/filedialog.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "tests/support/idle.h"
#include "tests/support/programfolder.h"

class ZuzezeWindowTest : public ::testing::Test {
protected:
    ProgramFolder folder;
    zuzeze::Form1 form;

    void SetUp() override {
        form.Form_Load();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        vplat::MsgBoxScript::clear();
        vplat::FileDialogScript::clear();
    }
    void TearDown() override {
        vplat::ModalScript::setOnShow({});
        vplat::FileDialogScript::clear();
        EXPECT_IDLE("the test's actions");
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QByteArray read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Loads a key file through the open dialog.
    void load(const QString& path) {
        vplat::FileDialogScript::setNextFile(path);
        form.Command3D3->click();
    }
    // Loads these rows, written as a key file.
    void loadRows(const QStringList& rows) {
        load(write(QStringLiteral("kulcs.txt"), (rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()));
    }
    QStringList captions() const {
        QStringList out;
        for (QCheckBox* b : form.Check3D1) out << b->text();
        return out;
    }
    // Clicks a box as the user does (the tick toggles, then the rule runs).
    void clickBox(int i) { QTest::mouseClick(form.Check3D1[size_t(i)], Qt::LeftButton, {}, QPoint(5, 5)); }
};
