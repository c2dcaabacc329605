// A player's filtering session on a key the main window built and saved:
// the key loaded into the filtering program, filtered every way, its
// distribution shown, tips chosen in the tip window, the result saved and
// loaded again. After each action the program must go quiet.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "filter/form1.h"
#include "filter/zuzeze2.h"
#include "main/form1.h"
#include "platform/filedialog.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "tests/support/idle.h"
#include "tests/support/programfolder.h"

using vplat::MsgBoxScript::shown;

namespace {

// Six offers in six ban groups, marked with "X"; a key of pairs (type 2)
// saved through the main window's save dialog. Returns the key's rows.
QStringList SaveKeyFromTheMainWindow(const QString& path) {
    Form1 main;
    EXPECT_TRUE(main.Form_Load());
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral("%1 %2 Csapat %3 1,%4").arg(20001 + i).arg(QLatin1Char("HDVHDV"[i])).arg(i).arg(50 + 10 * i);
    vplat::SetClipboardText(lines.first());
    main.Command1->click();
    for (int i = 1; i < 6; ++i) {
        vplat::SetClipboardText(lines[i]);
        main.Command25->click();
    }
    main.Command2->click();
    main.Command33->click();
    main.Command13->click();
    vplat::FileDialogScript::setNextFile(path);
    main.Command23->click();
    EXPECT_TRUE(shown().empty());
    return main.List1->Items();
}

void ClickCell(zuzeze::zuzeze2& w, int row, int col) {
    const QModelIndex i = w.Grid1->model()->index(row - 1, col - 1);
    w.Grid1->scrollTo(i);
    QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, w.Grid1->visualRect(i).center());
}

TEST(ZuzezeSession, AKeySavedByTheMainWindowIsFilteredAndSavedWithTheProgramIdle) {
    ProgramFolder folder;
    const QString keyPath = folder.file(QStringLiteral("vkulcs.txt"));
    const QStringList saved = SaveKeyFromTheMainWindow(keyPath);
    ASSERT_EQ(saved.size(), 15);  // every pair of the six offers

    zuzeze::Form1 form;
    form.Form_Load();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_IDLE("start-up");

    vplat::FileDialogScript::setNextFile(keyPath);
    form.Command3D3->click();
    ASSERT_TRUE(shown().empty());
    EXPECT_EQ(form.List1->ListCount(), 15);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("6"));
    EXPECT_EQ(form.Check3D1[5]->text(), QStringLiteral("20006"));
    EXPECT_IDLE("key load");

    // The event 20001 the only favourite: the five rows that name it.
    QTest::mouseClick(form.Check3D1[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form.Label10->text(), QStringLiteral("1"));
    form.Text1->setText(QStringLiteral("1"));
    form.Command3D4->click();
    EXPECT_EQ(form.List2->ListCount(), 5);
    EXPECT_IDLE("favourites filter");

    // Rows with one "H" exactly: 20001 or 20004 with a pick of another outcome.
    form.Text2->setText(QStringLiteral("1"));
    form.Command3D6->click();
    EXPECT_EQ(form.List2->ListCount(), 8);
    EXPECT_IDLE("outcome count filter");

    form.Text1->clear();
    form.Text2->clear();
    form.Option3D1[1]->setChecked(true);
    form.Command3D9->click();
    EXPECT_EQ(form.List2->ListCount(), 15);
    EXPECT_IDLE("run filter");

    form.Command3D10->click();
    EXPECT_TRUE(form.List3->isVisible());
    EXPECT_EQ(form.List3->ListCount(), 2 + 6);
    EXPECT_IDLE("distribution of the loaded key");
    form.List3_DblClick();
    EXPECT_FALSE(form.List3->isVisible());
    form.Command3D11->click();
    EXPECT_TRUE(form.List3->isVisible());
    EXPECT_IDLE("distribution of the filtered key");

    // Tips: "H" of 20001 and "D" of 20002. At most one of them: all rows
    // but the one with both; then not exactly one of them: seven rows.
    vplat::ModalScript::setOnShow([&](QDialog& dialog) {
        auto& tips = static_cast<zuzeze::zuzeze2&>(dialog);
        EXPECT_IDLE("tip window opened");
        ClickCell(tips, 1, 1);
        ClickCell(tips, 2, 2);
        EXPECT_EQ(tips.Label1->text(), QStringLiteral(" 2"));
        EXPECT_IDLE("two tips chosen");
        tips.Text1->setText(QStringLiteral("0"));
        tips.Text2->setText(QStringLiteral("1"));
        tips.Command3D2->click();
        EXPECT_EQ(form.List2->ListCount(), 14);
        EXPECT_IDLE("range tip filter");
        tips.Text3->setText(QStringLiteral("1"));
        tips.Command3D3->click();
        EXPECT_EQ(form.List2->ListCount(), 7);
        EXPECT_IDLE("exact tip filter");
        tips.Command3D1->click();
    });
    form.Command3D12->click();
    vplat::ModalScript::setOnShow({});
    EXPECT_IDLE("tip window closed");

    // The filtered key saved, made the loaded key, one row deleted by hand.
    const QString filteredPath = folder.file(QStringLiteral("szurt.txt"));
    vplat::FileDialogScript::setNextFile(filteredPath);
    form.Command3D2->click();
    ASSERT_TRUE(shown().empty());
    EXPECT_IDLE("filtered key saved");
    form.Command3D7->click();
    EXPECT_EQ(form.List1->ListCount(), 7);
    EXPECT_IDLE("filtered key reused");
    form.List1->SetListIndex(0);
    form.Command3D13->click();
    EXPECT_EQ(form.List1->ListCount(), 6);
    EXPECT_IDLE("manual deletion");

    // The saved file loads again, as the main window's key did.
    vplat::FileDialogScript::setNextFile(filteredPath);
    form.Command3D3->click();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.List1->ListCount(), 7);
    EXPECT_EQ(form.List1->List(0), QStringLiteral("20001 H*20002 D*"));
    EXPECT_IDLE("filtered key loaded again");
}

}  // namespace
