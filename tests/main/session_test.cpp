// A player's session in the main window, action by action: after each one
// the program must go quiet. A window that keeps laying itself out or
// repainting after an action uses a whole core and answers late.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "main/form1.h"
#include "main/keys/gyari.h"
#include "platform/filedialog.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/tabcontrol.h"
#include "tests/support/idle.h"
#include "tests/support/programfolder.h"

namespace {

// Offer rows "id H name odds*group" of one ban group.
QString OfferText(int first, int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("%1 H Csapat %2 1,%3").arg(first + i).arg(i).arg(50 + i);
    return lines.join(QStringLiteral("\r\n"));
}

TEST(Session, EveryActionEndsWithTheProgramIdle) {
    ProgramFolder folder;
    Form1 form;
    ASSERT_TRUE(form.Form_Load());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_IDLE("start-up");

    // The offer: a load, then appends in further groups (the confirmation
    // box is ticked again before each, as Convert unticks it).
    vplat::SetClipboardText(OfferText(10000, 12));
    form.Command1->click();
    ASSERT_EQ(form.List5->ListCount(), 12);
    EXPECT_IDLE("clipboard load");
    for (int k = 1; k <= 12; ++k) {
        vplat::SetClipboardText(OfferText(10000 + 100 * k, 12));
        form.Command25->click();
    }
    ASSERT_EQ(form.List5->ListCount(), 13 * 12);
    EXPECT_IDLE("clipboard appends");

    form.Command2->click();
    ASSERT_EQ(form.OfferRowCount, 13 * 12 + 1);
    EXPECT_IDLE("Convert");

    form.Grid1->ClickCell(3, 3);
    form.Grid1->ClickCell(5, 3);
    EXPECT_EQ(form.MarkedCount, 2);
    EXPECT_IDLE("odds marks");
    form.Option1[1]->setChecked(true);
    form.Grid1->ClickCell(7, 3);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("1"));
    EXPECT_IDLE("a result mark");

    form.Command33->click();
    EXPECT_EQ(form.MarkedCount, 13 * 12);
    EXPECT_IDLE("\"X\"");

    // Every key type on the whole offer: the groups come in runs of twelve,
    // so the neighbour-checked types find few or no rows.
    for (int type = 1; type <= 12; ++type) {
        static QPushButton* Form1::*const buttons[] = {
            &Form1::Command24, &Form1::Command13, &Form1::Command8,  &Form1::Command14,
            &Form1::Command15, &Form1::Command17, &Form1::Command18, &Form1::Command26,
            &Form1::Command27, &Form1::Command28, &Form1::Command29, &Form1::Command30};
        (form.*buttons[type - 1])->click();
        EXPECT_EQ(form.List1->ListCount(), form.List3->ListCount()) << "type " << type;
        EXPECT_IDLE(QStringLiteral("a key of type %1").arg(type).toStdString());
    }

    // A key with rows, one of them deleted.
    form.Command8->click();
    ASSERT_GT(form.List3->ListCount(), 2);
    const int rows = form.List3->ListCount();
    form.List3->SetListIndex(1);
    form.Command12->click();
    EXPECT_EQ(form.List3->ListCount(), rows - 1);
    EXPECT_IDLE("key row deletion");

    // Trimmed by the odds bounds, then restored whole.
    form.Text1->setText(QStringLiteral("3.6"));
    form.Text2->setText(QStringLiteral("4"));
    form.Command32->click();
    EXPECT_GT(form.List1->ListCount(), 0);
    EXPECT_LT(form.List1->ListCount(), rows - 1);
    EXPECT_IDLE("Min-Max trimming");
    form.Command36->click();
    EXPECT_EQ(form.List1->ListCount(), rows);
    EXPECT_IDLE("key restore");

    // The key saved through the dialog.
    vplat::FileDialogScript::setNextFile(folder.file(QStringLiteral("vkulcs.txt")));
    form.Command23->click();
    ASSERT_TRUE(QFile::exists(folder.file(QStringLiteral("vkulcs.txt"))));
    EXPECT_EQ(QFile(folder.file(QStringLiteral("vkulcs.txt"))).size(), qint64(rows) * 26);
    EXPECT_IDLE("key save");

    // The last offer becomes a fixed pick and is appended to a new key.
    form.Grid1->ClickCell(form.OfferRowCount - 1, 0);
    form.Command22->click();
    EXPECT_EQ(form.FixCount, 1);
    EXPECT_EQ(form.OfferRowCount, 13 * 12);
    EXPECT_IDLE("fixed-pick selection");
    for (int r : {1, 13, 25}) form.Grid1->ClickCell(r, 3);
    form.Command24->click();
    ASSERT_EQ(form.List1->ListCount(), 3);
    form.Command19->click();
    ASSERT_EQ(form.List1->ListCount(), 3);
    EXPECT_TRUE(form.List1->List(2).endsWith(QStringLiteral("11211 H*")));
    EXPECT_IDLE("fixed picks appended");

    // The key evaluated against results marked by hand, then saved and reloaded.
    form.Option1[1]->setChecked(true);
    for (int r : {1, 13}) form.Grid1->ClickCell(r, 3);
    form.Command21->click();
    EXPECT_EQ(form.List12->ListCount(), 2);
    EXPECT_EQ(form.SSTab2->Tab(), 1);
    EXPECT_IDLE("key evaluation");
    form.Command34->click();
    form.Command9->click();
    form.Command35->click();
    EXPECT_EQ(form.Label9->text(), QStringLiteral("2"));
    EXPECT_IDLE("results saved and reloaded");

    // A key from the shipped factory-key library: pairs of three events.
    QDir().mkpath(folder.file(QStringLiteral("vkulcs")));
    for (const QString& name : QDir(QStringLiteral(VARMOLA_SOURCE_DIR "/data/vkulcs")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(VARMOLA_SOURCE_DIR "/data/vkulcs/") + name, folder.file(QStringLiteral("vkulcs/") + name));
    form.Option1[0]->setChecked(true);
    for (int r : {1, 13, 25}) form.Grid1->ClickCell(r, 3);
    vplat::ModalScript::setOnShow([&](QDialog& dialog) {
        auto& window = static_cast<gyari&>(dialog);
        EXPECT_IDLE("the library window opened");
        const int count = window.List1->ListCount();
        window.Text1->setText(QStringLiteral("02_03_09_own Saját kettesek"));
        window.Command2->click();
        ASSERT_EQ(window.List1->ListCount(), count + 1);
        EXPECT_IDLE("a description added");
        window.List1->SetListIndex(int(window.List1->Items().indexOf(QStringLiteral("02_03_09_own Saját kettesek"))));
        window.List1_Click();
        window.Command1->click();
        ASSERT_EQ(window.List1->ListCount(), count);
        EXPECT_IDLE("a description deleted");
        const int i = int(window.List1->Items().indexOf(QRegularExpression(QStringLiteral("^02_03_01_p23.*"))));
        ASSERT_GE(i, 0);
        window.List1->SetListIndex(i);
        window.List1_Click();
        window.Option1[1]->setChecked(true);
        EXPECT_IDLE("the re-coded view");
        window.Command3->click();
    });
    form.Command6->click();
    vplat::ModalScript::setOnShow({});
    EXPECT_EQ(form.List1->ListCount(), 3);
    EXPECT_IDLE("key substitution");

    for (int page : {0, 1, 0}) {
        form.SSTab1->SetTab(page);
        form.SSTab2->SetTab(1 - page);
        EXPECT_IDLE(QStringLiteral("tab switch to page %1").arg(page).toStdString());
    }
    for (vplat::TabControl* tabs : {form.SSTab1, form.SSTab2})
        QTest::mouseClick(tabs->Bar(), Qt::LeftButton, {}, tabs->Bar()->tabRect(1).center());
    EXPECT_EQ(form.SSTab1->Tab(), 1);
    EXPECT_EQ(form.SSTab2->Tab(), 1);
    EXPECT_IDLE("tab clicks");
}

}  // namespace
