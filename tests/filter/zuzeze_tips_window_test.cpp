// The filtering program's window past the row filters: the filtered key made
// the loaded key, the manual row deletion, the distribution table, and the
// tip window with its selection and its two tip filters.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <functional>
#include <utility>

#include "filter/form1.h"
#include "filter/tips.h"
#include "filter/zuzeze2.h"
#include "platform/filedialog.h"
#include "platform/grid.h"
#include "platform/hoverhelp.h"
#include "platform/listbox.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "tests/support/idle.h"
#include "tests/support/mouse.h"
#include "tests/support/namedpipe.h"
#include "tests/support/pictures.h"
#include "tests/support/programfolder.h"
#include "tests/support/zuzezewindowtest.h"

using vplat::MsgBoxScript::shown;
using zuzeze::zuzeze2;

namespace {

const QString kHeader = QStringLiteral(" Azon.    db     H      D      V");

class ZuzezeTips : public ZuzezeWindowTest {
protected:
    // Loads these rows; the key must load without a message.
    void loadRows(const QStringList& rows) {
        ZuzezeWindowTest::loadRows(rows);
        ASSERT_TRUE(shown().empty()) << shown().front().text.toStdString();
    }
    int ticked() const {
        return int(std::count_if(form.Check3D1.begin(), form.Check3D1.end(), [](QCheckBox* b) { return b->isChecked(); }));
    }
    void clickBox(int i) { QTest::mouseClick(form.Check3D1[size_t(i)], Qt::LeftButton, {}, QPoint(5, 5)); }

    // "H,D,V / sor" from 0 up: every row of the loaded key becomes the filtered key.
    void filterAll() {
        form.Text1->setText(QStringLiteral("0"));
        form.Text2->setText(QString());
        form.Command3D6->click();
    }

    // A click with the mouse on a line of a list.
    static void clickLine(vplat::ListBox* list, int line) {
        ASSERT_TRUE(list->isVisible());
        ASSERT_LT(line, list->ListCount());
        const QModelIndex i = list->model()->index(line, list->modelColumn());
        list->scrollTo(i);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(i).center());
    }

    // Opens the tip window with "Csoport" and runs `act` while it is up.
    // Returns whether the window opened.
    bool openTips(const std::function<void(zuzeze2&)>& act) {
        bool opened = false;
        vplat::ModalScript::setOnShow([&](QDialog& dialog) {
            opened = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            act(static_cast<zuzeze2&>(dialog));
        });
        form.Command3D12->click();
        vplat::ModalScript::setOnShow({});
        return opened;
    }

    // The letters of the three outcome cells of a grid row.
    static QStringList letters(const zuzeze2& w, int row) {
        return {w.Grid1->TextMatrix(row, 1), w.Grid1->TextMatrix(row, 2), w.Grid1->TextMatrix(row, 3)};
    }
    static int pictures(const zuzeze2& w) {
        int n = 0;
        for (int r = 0; r < w.Grid1->Rows(); ++r)
            for (int c = 0; c < w.Grid1->Cols(); ++c) n += w.Grid1->HasCellPicture(r, c);
        return n;
    }
    static int selectedTips(const zuzeze2& w) { return int(std::count(w.Tip.begin(), w.Tip.end(), 1)); }
    static void expectCounts(const zuzeze2& w, const char* tips, const char* events) {
        EXPECT_EQ(w.Label1->text(), QString::fromLatin1(tips));
        EXPECT_EQ(w.Label2->text(), QString::fromLatin1(events));
    }
    // A click with the mouse on a cell of the grid.
    static void clickCell(zuzeze2& w, int row, int col) {
        const QModelIndex i = w.Grid1->model()->index(row - 1, col - 1);
        w.Grid1->scrollTo(i);
        QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, w.Grid1->visualRect(i).center());
    }
};

// ---------------------------------------------------------------------------
// "<- Új szűrés"

// 37 rows over the events 00011 to 00099 (nine), each with a "V"; 13 rows
// without a "V" that also name the events 00005 and 00500.
QStringList ThirtySevenOfFifty() {
    const int ids[9] = {11, 22, 33, 44, 55, 66, 77, 88, 99};
    QStringList rows;
    for (int i = 0; i < 37; ++i)
        rows << QStringLiteral("%1 V*%2 %3*")
                    .arg(ids[i % 9], 5, 10, QLatin1Char('0'))
                    .arg(ids[(i + 1 + i / 9) % 9], 5, 10, QLatin1Char('0'))
                    .arg(QLatin1Char("HDVHD"[i / 9]));
    for (int j = 0; j < 13; ++j)
        rows << QStringLiteral("00005 H*00500 D*%1 %2*").arg(ids[j % 9], 5, 10, QLatin1Char('0')).arg(QLatin1Char(j < 9 ? 'H' : 'D'));
    return rows;
}

TEST_F(ZuzezeTips, ReuseMakesTheFilteredKeyTheLoadedKey) {
    loadRows(ThirtySevenOfFifty());
    ASSERT_EQ(form.Label4[0]->text(), QStringLiteral(" 50"));
    ASSERT_EQ(form.Label9->text(), QStringLiteral("11"));
    // The rows with at least one "V".
    form.Option3D1[2]->setChecked(true);
    form.Text1->setText(QStringLiteral("1"));
    form.Command3D6->click();
    ASSERT_EQ(form.List2->ListCount(), 37);
    const QStringList filtered = form.List2->Items();
    clickBox(0);
    clickBox(2);
    ASSERT_EQ(form.Label10->text(), QStringLiteral("2"));

    form.Command3D7->click();
    EXPECT_EQ(form.List1->Items(), filtered);
    EXPECT_EQ(form.Label4[0]->text(), QStringLiteral(" 37"));
    EXPECT_EQ(form.List2->ListCount(), 0);
    EXPECT_TRUE(form.Label4[1]->text().isEmpty());
    EXPECT_EQ(form.Label9->text(), QStringLiteral("9"));
    EXPECT_EQ(form.EventCount, 9);
    EXPECT_EQ(form.TipCellCount, 27);
    EXPECT_EQ(form.EventIndex[5], 0);
    EXPECT_EQ(form.EventIndex[500], 0);
    EXPECT_EQ(form.Label6->text(), QStringLiteral("2"));
    const QStringList c = captions();
    EXPECT_EQ(c.mid(0, 9), (QStringList{"11", "22", "33", "44", "55", "66", "77", "88", "99"}));
    for (int i = 9; i < 48; ++i) EXPECT_TRUE(c[i].isEmpty()) << i;
    EXPECT_EQ(ticked(), 0);
    EXPECT_EQ(form.MarkedIds[1], 11.0f);
    EXPECT_EQ(form.MarkedIds[9], 99.0f);
    EXPECT_EQ(form.MarkedIds[10], 0.0f);
    EXPECT_TRUE(form.Text1->text().isEmpty());
    EXPECT_TRUE(form.Text2->text().isEmpty());
    EXPECT_TRUE(form.Label10->text().isEmpty());
    EXPECT_TRUE(form.Option3D1[2]->isChecked());
    EXPECT_TRUE(form.List1->isVisible());

    // The next filter starts from the former result: every row has a "V".
    form.Text1->setText(QStringLiteral("1"));
    form.Command3D6->click();
    EXPECT_EQ(form.List2->ListCount(), 37);

    // A save right after a reuse writes the new loaded key.
    form.Command3D7->click();
    const QString saved = folder.file(QStringLiteral("uj.txt"));
    vplat::FileDialogScript::setNextFile(saved);
    form.Command3D2->click();
    EXPECT_EQ(read(saved), (filtered.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

TEST_F(ZuzezeTips, ReuseWithNothingFilteredChangesNothing) {
    // Nothing loaded.
    form.Command3D7->click();
    EXPECT_EQ(form.List1->ListCount(), 0);
    EXPECT_TRUE(form.Label4[0]->text().isEmpty());

    // Key A filtered, then key B loaded: the load emptied the filtered key,
    // so the reuse has nothing to take.
    loadRows({"10001 H*10002 D*", "10001 D*10002 D*"});
    filterAll();
    ASSERT_EQ(form.List2->ListCount(), 2);
    loadRows({"20001 H*20002 V*", "20001 V*20003 H*"});
    ASSERT_EQ(form.List2->ListCount(), 0);
    clickBox(1);
    form.Text1->setText(QStringLiteral("1"));
    form.Text2->setText(QStringLiteral("2"));
    const QStringList rows = form.List1->Items();
    form.Command3D7->click();
    EXPECT_EQ(form.List1->Items(), rows);
    EXPECT_EQ(form.Label4[0]->text(), QStringLiteral(" 2"));
    EXPECT_EQ(form.Label9->text(), QStringLiteral("3"));
    EXPECT_EQ(captions().mid(0, 4), (QStringList{"20001", "20002", "20003", ""}));
    EXPECT_TRUE(form.Check3D1[1]->isChecked());
    EXPECT_EQ(form.Label10->text(), QStringLiteral("1"));
    EXPECT_EQ(form.Text1->text(), QStringLiteral("1"));
    EXPECT_EQ(form.Text2->text(), QStringLiteral("2"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(ZuzezeTips, ReuseTakesThePicksPerRowFromTheLastRow) {
    // Sorted, the row of 10 picks comes first and the row of 8 last.
    QString ten = QStringLiteral("00001 H*"), eight = QStringLiteral("00002 D*");
    for (int k = 0; k < 9; ++k) ten += QStringLiteral("%1 H*").arg(100 + k, 5, 10, QLatin1Char('0'));
    for (int k = 0; k < 7; ++k) eight += QStringLiteral("%1 V*").arg(200 + k, 5, 10, QLatin1Char('0'));
    loadRows({eight, ten});
    ASSERT_EQ(form.List1->Items(), (QStringList{ten, eight}));
    EXPECT_EQ(form.Label6->text(), QStringLiteral("10"));
    filterAll();
    ASSERT_EQ(form.List2->Items(), (QStringList{ten, eight}));
    form.Command3D7->click();
    EXPECT_EQ(form.Label6->text(), QStringLiteral("8"));
    EXPECT_EQ(form.Label4[0]->text(), QStringLiteral(" 2"));
}

TEST_F(ZuzezeTips, ReuseHidesAShowingDistributionTable) {
    loadRows({"00123 H*00456 V*", "00123 D*00789 D*"});
    form.Option3D1[1]->setChecked(true);
    form.Text1->setText(QStringLiteral("2"));
    form.Command3D6->click();  // the rows with two "D"
    ASSERT_EQ(form.List2->Items(), QStringList{QStringLiteral("00123 D*00789 D*")});
    form.Command3D10->click();
    ASSERT_TRUE(form.List3->isVisible());
    ASSERT_FALSE(form.List1->isVisible());

    form.Command3D7->click();
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_FALSE(form.List3->isVisible());
    EXPECT_EQ(form.List1->Items(), QStringList{QStringLiteral("00123 D*00789 D*")});

    // A new table describes the new key.
    form.Command3D10->click();
    EXPECT_TRUE(form.List3->isVisible());
    EXPECT_EQ(form.List3->Items(), (QStringList{kHeader, QString(), QStringLiteral("00123   01   ___   001   ___   "),
                                                QStringLiteral("00789   01   ___   001   ___   ")}));
}

// ---------------------------------------------------------------------------
// "Kézi törlés"

TEST_F(ZuzezeTips, ManualDeletionRemovesTheSelectedRowOnly) {
    // Row i names the event 37 + i and one of four shared events: row 5 is
    // the only one with event 00042.
    QStringList rows;
    for (int i = 0; i < 120; ++i)
        rows << QStringLiteral("%1 H*%2 %3*").arg(37 + i, 5, 10, QLatin1Char('0')).arg(50000 + i % 4).arg(QLatin1Char("HDV"[i % 3]));
    loadRows(rows);
    ASSERT_EQ(form.List1->Items(), rows);
    ASSERT_EQ(form.Label9->text(), QStringLiteral("124"));
    ASSERT_EQ(captions()[5], QStringLiteral("42"));
    const int event42 = form.EventIndex[42];
    ASSERT_GT(event42, 0);
    filterAll();
    ASSERT_EQ(form.List2->ListCount(), 120);
    const QString filteredCount = form.Label4[1]->text();

    // No row selected: nothing happens.
    form.Command3D13->click();
    EXPECT_EQ(form.List1->ListCount(), 120);
    EXPECT_EQ(form.Label4[0]->text(), QStringLiteral(" 120"));

    clickLine(form.List1, 5);
    ASSERT_EQ(form.List1->ListIndex(), 5);
    form.Command3D13->click();
    QStringList expected = rows;
    expected.removeAt(5);
    EXPECT_EQ(form.List1->Items(), expected);
    EXPECT_EQ(form.Label4[0]->text(), QStringLiteral("119"));
    EXPECT_EQ(form.List1->ListIndex(), -1);
    // The filtered key keeps the row; the event data describe the key as loaded.
    EXPECT_EQ(form.List2->Items(), rows);
    EXPECT_EQ(form.Label4[1]->text(), filteredCount);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("124"));
    EXPECT_EQ(form.EventCount, 124);
    EXPECT_EQ(form.EventIndex[42], event42);
    EXPECT_EQ(captions()[5], QStringLiteral("42"));
    EXPECT_TRUE(shown().empty());

    // With no row selected again, a second click changes nothing.
    form.Command3D13->click();
    EXPECT_EQ(form.List1->ListCount(), 119);

    // The deleted row's event has no line in the table of the loaded key...
    form.Command3D10->click();
    const QStringList table = form.List3->Items();
    EXPECT_EQ(table.size(), 2 + 123);
    EXPECT_TRUE(std::none_of(table.begin(), table.end(), [](const QString& l) { return l.startsWith(u"00042"); }));
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [](const QString& l) { return l.startsWith(u"00043"); }));
    // ... and keeps its row in the tip window, with no outcome to select.
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        EXPECT_EQ(w.Grid1->Rows(), 125);
        EXPECT_EQ(w.Grid1->TextMatrix(event42, 0), QStringLiteral("00042"));
        EXPECT_EQ(letters(w, event42), (QStringList{"", "", ""}));
        w.Grid1->ClickCell(event42, 1);
        EXPECT_TRUE(w.Label1->text().isEmpty());
        EXPECT_EQ(selectedTips(w), 0);
    }));
}

// ---------------------------------------------------------------------------
// The distribution table

TEST_F(ZuzezeTips, DistributionTableInPlaceOfTheLoadedKey) {
    // No key, no filtered key: nothing happens.
    form.Command3D10->click();
    form.Command3D11->click();
    EXPECT_FALSE(form.List3->isVisible());
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_EQ(form.List3->ListCount(), 0);

    loadRows({"00123 H*00456 V*", "00123 D*00789 D*"});
    form.Command3D11->click();  // the filtered key is empty
    EXPECT_FALSE(form.List3->isVisible());
    EXPECT_EQ(form.List3->ListCount(), 0);

    form.Command3D10->click();
    // Sorted, the row with event 00789 comes first: it is numbered before 00456.
    const QStringList loadedTable = {kHeader, QString(), QStringLiteral("00123   02   001   001   ___   "),
                                     QStringLiteral("00789   01   ___   001   ___   "),
                                     QStringLiteral("00456   01   ___   ___   001   ")};
    EXPECT_EQ(form.List3->Items(), loadedTable);
    EXPECT_TRUE(form.List3->isVisible());
    EXPECT_FALSE(form.List1->isVisible());
    EXPECT_TRUE(form.List2->isVisible());
    EXPECT_EQ(form.List3->geometry(), form.List1->geometry());
    EXPECT_TRUE(shown().empty());

    // "II." with the filtered key still empty: the table stays as it was.
    form.Command3D11->click();
    EXPECT_EQ(form.List3->Items(), loadedTable);
    EXPECT_TRUE(form.List3->isVisible());

    // A double click on the table brings the loaded key back.
    QTest::mouseDClick(form.List3->viewport(), Qt::LeftButton);
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_FALSE(form.List3->isVisible());

    // "II." of a filtered key without the event 00456: no line for it, and
    // the table takes the loaded key's place all the same.
    form.Option3D1[1]->setChecked(true);
    form.Text1->setText(QStringLiteral("1"));
    form.Command3D6->click();
    ASSERT_EQ(form.List2->Items(), QStringList{QStringLiteral("00123 D*00789 D*")});
    form.Command3D11->click();
    EXPECT_EQ(form.List3->Items(), (QStringList{kHeader, QString(), QStringLiteral("00123   01   ___   001   ___   "),
                                                QStringLiteral("00789   01   ___   001   ___   ")}));
    EXPECT_TRUE(form.List3->isVisible());
    EXPECT_FALSE(form.List1->isVisible());

    // A key load while the table shows: the new key is in view.
    loadRows({"00999 V*"});
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_FALSE(form.List3->isVisible());
    EXPECT_EQ(form.List1->Items(), QStringList{QStringLiteral("00999 V*")});
    // A faulty load changes nothing, the table's place included.
    form.Command3D10->click();
    vplat::FileDialogScript::setNextFile(write(QStringLiteral("rossz.txt"), "00999 X*\r\n"));
    form.Command3D3->click();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(form.List3->isVisible());
    EXPECT_FALSE(form.List1->isVisible());
    EXPECT_EQ(form.List3->Items(), (QStringList{kHeader, QString(), QStringLiteral("00999   01   ___   ___   001   ")}));
}

// ---------------------------------------------------------------------------
// The tip window

TEST_F(ZuzezeTips, CsoportWithoutAKeyShowsTheMessageOnly) {
    EXPECT_FALSE(openTips([](zuzeze2&) {}));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Nincs kulcs betöltve !"));
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
    EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Morvik-Soft/2018"));
}

TEST_F(ZuzezeTips, TheGridShowsTheEventsAndTheirOutcomes) {
    loadRows({"00001 H*00003 H*", "00002 D*00003 D*"});
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(w.windowTitle(), QStringLiteral(" VARMOLA - kulcs szűrés") + QString(10, u' ') + QStringLiteral("Morvik-Soft"));
        ASSERT_EQ(w.Grid1->Rows(), 4);
        ASSERT_EQ(w.Grid1->Cols(), 4);
        EXPECT_EQ(letters(w, 0), (QStringList{"hazai", "döntetlen", "vendég"}));
        EXPECT_EQ(w.Grid1->TextMatrix(0, 0), QStringLiteral("Azon."));
        // In the order of the event numbers, each with its own id.
        EXPECT_EQ(w.Grid1->TextMatrix(1, 0), QStringLiteral("00001"));
        EXPECT_EQ(w.Grid1->TextMatrix(2, 0), QStringLiteral("00003"));
        EXPECT_EQ(w.Grid1->TextMatrix(3, 0), QStringLiteral("00002"));
        EXPECT_EQ(letters(w, 1), (QStringList{"H", "", ""}));
        EXPECT_EQ(letters(w, 2), (QStringList{"H", "D", ""}));
        EXPECT_EQ(letters(w, 3), (QStringList{"", "D", ""}));
        for (QLabel* l : {w.Label1, w.Label2}) EXPECT_TRUE(l->text().isEmpty());
        for (QLineEdit* t : {w.Text1, w.Text2, w.Text3}) EXPECT_TRUE(t->text().isEmpty());

        // Blank cells select nothing.
        clickCell(w, 3, 1);
        const std::pair<int, int> blanks[] = {{3, 3}, {1, 2}, {1, 3}, {2, 3}};
        for (const auto& [r, c] : blanks) w.Grid1->ClickCell(r, c);
        EXPECT_TRUE(w.Label1->text().isEmpty());
        EXPECT_TRUE(w.Label2->text().isEmpty());
        EXPECT_EQ(selectedTips(w), 0);
        EXPECT_EQ(pictures(w), 0);
        EXPECT_EQ(letters(w, 3), (QStringList{"", "D", ""}));
    }));
    // The main window's keys are as they were.
    EXPECT_EQ(form.List1->ListCount(), 2);
    EXPECT_EQ(form.List2->ListCount(), 0);
}

TEST_F(ZuzezeTips, SelectingAndDeselectingTips) {
    // Event 00010 with "H" and "D", event 00020 with "H" and "V".
    loadRows({"00010 H*00020 H*", "00010 D*00020 V*"});
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        clickCell(w, 1, 1);
        EXPECT_EQ(w.Label1->text(), QStringLiteral(" 1"));
        EXPECT_EQ(w.Label2->text(), QStringLiteral(" 1"));
        clickCell(w, 1, 2);
        w.Grid1->ClickCell(2, 3);
        expectCounts(w, " 3", " 2");
        EXPECT_EQ(pictures(w), 3);
        EXPECT_TRUE(w.Grid1->HasCellPicture(1, 1));
        EXPECT_TRUE(w.Grid1->HasCellPicture(1, 2));
        EXPECT_TRUE(w.Grid1->HasCellPicture(2, 3));
        EXPECT_EQ(w.Tip[1], 1);
        EXPECT_EQ(w.Tip[2], 1);
        EXPECT_EQ(w.Tip[6], 1);
        EXPECT_EQ(letters(w, 1), (QStringList{"H", "D", ""}));  // the marks keep the letters

        w.Grid1->ClickCell(1, 1);
        expectCounts(w, " 2", " 2");
        EXPECT_FALSE(w.Grid1->HasCellPicture(1, 1));
        w.Grid1->ClickCell(1, 2);
        expectCounts(w, " 1", " 1");
        w.Grid1->ClickCell(2, 3);
        expectCounts(w, " 0", " 0");
        EXPECT_EQ(pictures(w), 0);
        EXPECT_EQ(selectedTips(w), 0);

        // "Kijelölés töröl": no tip, no mark, both counts empty.
        w.Grid1->ClickCell(1, 2);
        w.Grid1->ClickCell(2, 1);
        w.Grid1->ClickCell(2, 3);
        expectCounts(w, " 3", " 2");
        w.Command3D5->click();
        expectCounts(w, "", "");
        EXPECT_EQ(pictures(w), 0);
        EXPECT_EQ(selectedTips(w), 0);
        EXPECT_EQ(w.TipCount, 0);
        EXPECT_EQ(w.TipEventCount, 0);
        EXPECT_EQ(letters(w, 1), (QStringList{"H", "D", ""}));
        EXPECT_EQ(letters(w, 2), (QStringList{"H", "", "V"}));
        // Counting starts again from nothing.
        w.Grid1->ClickCell(2, 1);
        expectCounts(w, " 1", " 1");
    }));
}

// A named pipe in place of the mark picture is a picture that cannot be
// read: the tip is selected without its mark, and nothing waits on the pipe.
TEST_F(ZuzezeTips, ANamedPipeInPlaceOfTheMarkPicture) {
    loadRows({"00010 H*00020 H*", "00010 D*00020 V*"});
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("XX.BMP"))));
    const NamedPipe mark(folder.file(QStringLiteral("XX.BMP")));
    ASSERT_TRUE(mark.ok());
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        EXPECT_TRUE(mark.returnsAlone([&] { w.Grid1->ClickCell(1, 2); }));
        expectCounts(w, " 1", " 1");
        EXPECT_EQ(w.Tip[2], 1);
        EXPECT_EQ(pictures(w), 0);
    }));
}

// A mark picture too big to show (5000 x 5000 pixels) is one that cannot be
// read: the tip is selected without its mark.
TEST_F(ZuzezeTips, AMarkPictureTooBigToShow) {
    loadRows({"00010 H*00020 H*", "00010 D*00020 V*"});
    ASSERT_TRUE(WritePicture(folder.file(QStringLiteral("XX.BMP")), QSize(5000, 5000)));
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        w.Grid1->ClickCell(1, 2);
        w.Grid1->ClickCell(2, 3);
        expectCounts(w, " 2", " 2");
        EXPECT_EQ(w.Tip[2], 1);
        EXPECT_EQ(pictures(w), 0);
    }));
}

// The selected tips show one picture, not a copy each.
TEST_F(ZuzezeTips, SelectedTipsShareTheirMarkPicture) {
    loadRows({"00010 H*00020 H*", "00010 D*00020 V*"});
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        w.Grid1->ClickCell(1, 1);
        w.Grid1->ClickCell(1, 2);
        w.Grid1->ClickCell(2, 3);
        ASSERT_EQ(pictures(w), 3);
        const qint64 key = w.Grid1->CellPicture(1, 1).cacheKey();
        EXPECT_EQ(w.Grid1->CellPicture(1, 2).cacheKey(), key);
        EXPECT_EQ(w.Grid1->CellPicture(2, 3).cacheKey(), key);
    }));
}

// A click on an id or on a heading is no click on a tip, whatever the grid
// makes its current cell.
TEST_F(ZuzezeTips, ClicksOnIdsAndHeadingsChangeNoTip) {
    // Every outcome of all three events occurs.
    loadRows({"00001 H*00002 H*00003 H*", "00001 D*00002 D*00003 D*", "00001 V*00002 V*00003 V*"});
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        ASSERT_EQ(w.Grid1->Rows(), 4);
        auto outside = [&w] {
            for (int r = 1; r <= 3; ++r) w.Grid1->ClickCell(r, 0);
            for (int c = 1; c <= 3; ++c) w.Grid1->ClickCell(0, c);
            w.Grid1->ClickCell(0, 0);
            // With the mouse, on the headers.
            QHeaderView* ids = w.Grid1->verticalHeader();
            QTest::mouseClick(ids->viewport(), Qt::LeftButton, {},
                              QPoint(ids->width() / 2, ids->sectionViewportPosition(1) + ids->sectionSize(1) / 2));
            QHeaderView* headings = w.Grid1->horizontalHeader();
            QTest::mouseClick(headings->viewport(), Qt::LeftButton, {},
                              QPoint(headings->sectionViewportPosition(2) + headings->sectionSize(2) / 2,
                                     headings->height() / 2));
        };
        outside();
        EXPECT_TRUE(w.Label1->text().isEmpty());
        EXPECT_TRUE(w.Label2->text().isEmpty());
        EXPECT_EQ(selectedTips(w), 0);
        EXPECT_EQ(pictures(w), 0);

        // With tips selected: none of them changes.
        w.Grid1->ClickCell(1, 3);
        w.Grid1->ClickCell(2, 1);
        w.Grid1->ClickCell(3, 1);
        expectCounts(w, " 3", " 3");
        outside();
        expectCounts(w, " 3", " 3");
        EXPECT_EQ(selectedTips(w), 3);
        EXPECT_EQ(pictures(w), 3);
        EXPECT_EQ(w.Tip[3], 1);
        EXPECT_EQ(w.Tip[4], 1);
        EXPECT_EQ(w.Tip[7], 1);
        EXPECT_EQ(w.EvTips[1], 1);
        EXPECT_EQ(w.EvTips[2], 1);
        EXPECT_EQ(w.EvTips[3], 1);
    }));
}

TEST_F(ZuzezeTips, ReopeningStartsWithNoSelection) {
    loadRows({"00010 H*00020 H*", "00010 D*00020 V*"});
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        w.Grid1->ClickCell(1, 1);
        w.Grid1->ClickCell(2, 3);
        expectCounts(w, " 2", " 2");
        w.Text1->setText(QStringLiteral("1"));
        w.Text2->setText(QStringLiteral("2"));
        w.Text3->setText(QStringLiteral("1"));
        w.Command3D1->click();  // "Kilépés"
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        expectCounts(w, "", "");
        EXPECT_EQ(selectedTips(w), 0);
        EXPECT_EQ(pictures(w), 0);
        for (QLineEdit* t : {w.Text1, w.Text2, w.Text3}) EXPECT_TRUE(t->text().isEmpty());
        w.Grid1->ClickCell(2, 3);
        expectCounts(w, " 1", " 1");
    }));
}

TEST_F(ZuzezeTips, DoubleClickEmptiesAField) {
    loadRows({"00010 H*"});
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        for (QLineEdit* t : {w.Text1, w.Text2, w.Text3}) t->setText(QStringLiteral("2"));
        QTest::mouseDClick(w.Text2, Qt::LeftButton);
        EXPECT_EQ(w.Text1->text(), QStringLiteral("2"));
        EXPECT_TRUE(w.Text2->text().isEmpty());
        EXPECT_EQ(w.Text3->text(), QStringLiteral("2"));
        QTest::mouseDClick(w.Text1, Qt::LeftButton);
        QTest::mouseDClick(w.Text3, Qt::LeftButton);
        for (QLineEdit* t : {w.Text1, w.Text2, w.Text3}) EXPECT_TRUE(t->text().isEmpty());
    }));
}

TEST_F(ZuzezeTips, TipFiltersThroughTheButtons) {
    loadRows({"00034 H*00056 H*", "00056 V*00012 H*00034 D*", "00012 D*00034 D*"});
    // Sorted, and the events numbered 00012, 00034, 00056.
    const QString first = QStringLiteral("00012 D*00034 D*");   // measures 1 with the tips below
    const QString second = QStringLiteral("00012 H*00034 D*00056 V*");  // 2
    const QString third = QStringLiteral("00034 H*00056 H*");   // 0
    ASSERT_EQ(form.List1->Items(), (QStringList{first, second, third}));
    ASSERT_EQ(form.Label9->text(), QStringLiteral("3"));
    const QStringList all = {first, second, third};

    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        // No tip selected: every row measures 0.
        w.Command3D2->click();
        EXPECT_EQ(form.List2->Items(), all);
        EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("3"));
        EXPECT_EQ(w.Text2->text(), QStringLiteral("3"));

        // Maximum below the minimum: nothing changes.
        w.Text1->setText(QStringLiteral("3"));
        w.Text2->setText(QStringLiteral("2"));
        w.Command3D2->click();
        EXPECT_EQ(form.List2->Items(), all);
        EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("3"));
        EXPECT_EQ(w.Text2->text(), QStringLiteral("2"));
        // An empty or 0 maximum below the minimum: only the maximum is filled in.
        for (const char* typed : {"", "0"}) {
            w.Text1->setText(QStringLiteral("5"));
            w.Text2->setText(QString::fromLatin1(typed));
            w.Command3D2->click();
            EXPECT_EQ(w.Text2->text(), QStringLiteral("3")) << typed;
            EXPECT_EQ(form.List2->Items(), all) << typed;
        }

        w.Text1->setText(QStringLiteral("1"));
        w.Text2->setText(QString());
        w.Command3D2->click();
        EXPECT_EQ(form.List2->ListCount(), 0);
        EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("0"));

        w.Text3->setText(QStringLiteral("1"));
        w.Command3D3->click();
        EXPECT_EQ(form.List2->Items(), all);
        EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("3"));
        // "= kimarad" with no count: nothing changes (a count of 0 would
        // leave out every row now).
        for (const char* n : {"", "0", "x", "0.0"}) {
            w.Text3->setText(QString::fromLatin1(n));
            w.Command3D3->click();
            EXPECT_EQ(form.List2->Items(), all) << n;
            EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("3")) << n;
        }

        // The tips 00012 "H" and 00034 "D".
        w.Grid1->ClickCell(1, 1);
        w.Grid1->ClickCell(2, 2);
        expectCounts(w, " 2", " 2");
        w.Text1->setText(QStringLiteral("2"));
        w.Text2->setText(QStringLiteral("2"));
        w.Command3D2->click();
        EXPECT_EQ(form.List2->Items(), QStringList{second});
        EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("1"));
        // Then "= kimarad" from the whole loaded key, not from that result.
        w.Text3->setText(QStringLiteral("2"));
        w.Command3D3->click();
        EXPECT_EQ(form.List2->Items(), (QStringList{first, third}));
        EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("2"));
        // Fractions: a minimum of 1.5 lets 2 pass; "1,5" reads 1.
        w.Text1->setText(QStringLiteral("1.5"));
        w.Text2->setText(QStringLiteral("9"));
        w.Command3D2->click();
        EXPECT_EQ(form.List2->Items(), QStringList{second});
        w.Text1->setText(QStringLiteral("1,5"));
        w.Command3D2->click();
        EXPECT_EQ(form.List2->Items(), (QStringList{first, second}));
        for (const char* n : {"1.5", "-1"}) {
            w.Text3->setText(QString::fromLatin1(n));
            w.Command3D3->click();
            EXPECT_EQ(form.List2->Items(), all) << n;
        }

        // The selection stands through every pass.
        expectCounts(w, " 2", " 2");
        EXPECT_EQ(selectedTips(w), 2);
        EXPECT_EQ(pictures(w), 2);
        EXPECT_EQ(form.List1->Items(), all);
    }));
    // The result outlives the window.
    EXPECT_EQ(form.List2->Items(), all);
    EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("3"));
}

TEST_F(ZuzezeTips, HoverHelpOfTheTipWindow) {
    loadRows({"00010 H*"});
    // The main window steps aside: where it lies under the tip window, a
    // display without stacking order would give it the pointer.
    form.move(form.screen()->geometry().right() + 100, 0);
    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        const std::pair<QWidget*, QString> texts[] = {
            {w.Command3D1, QStringLiteral("Kilépés a programból !")},
            {w.Command3D2, QStringLiteral("A min,max intervallumon kívülieket kihagyja !")},
            {w.Command3D3, QStringLiteral("A pontosan egyezőket kihagyja !")},
            {w.Command3D5, QStringLiteral("Tippek törlése !")},
            {w.Grid1, QStringLiteral("Tippek kijelölése !")},
            {w.Text1, QStringLiteral("A kijelölt tippek közül minimum ennyit tartalmazzon soronként !")},
            {w.Text2, QStringLiteral("A kijelölt tippek közül maximum ennyit tartalmazhat soronként !")},
            {w.Text3, QStringLiteral("A kijelölt tippek közül a pontosan egyezőket kihagyja !")},
        };
        for (const auto& [control, text] : texts) {
            ASSERT_TRUE(vtest::MoveMouse(control)) << control->objectName().toStdString();
            EXPECT_EQ(w.Panel3D1->Caption(), text) << control->objectName().toStdString();
        }
        // The labels and the panel have no text: the caption stays.
        for (QWidget* quiet : {static_cast<QWidget*>(w.Label5), static_cast<QWidget*>(w.Label3[0]),
                               static_cast<QWidget*>(w.Label1), static_cast<QWidget*>(w.Panel3D1)}) {
            ASSERT_TRUE(vtest::MoveMouse(&w, quiet->geometry().center()));
            EXPECT_EQ(w.Panel3D1->Caption(), texts[7].second) << quiet->objectName().toStdString();
        }
        // The bare window between the grid and the buttons empties it.
        ASSERT_TRUE(vtest::MoveMouse(&w, QPoint(vplat::Px(4200), vplat::Px(2700))));
        EXPECT_TRUE(w.Panel3D1->Caption().isEmpty());
        // The main window's panel is not the tip window's.
        EXPECT_TRUE(form.Panel3D1->Caption().isEmpty());
    }));
}

TEST_F(ZuzezeTips, AKeyOfMoreThanAThousandEvents) {
    // 1200 events, one row each; event e has "H" and, for even e, "D".
    QStringList rows;
    for (int e = 1; e <= 1200; ++e)
        rows << (e % 2 ? QStringLiteral("%1 H*").arg(20000 + e) : QStringLiteral("%1 D*%1 H*").arg(20000 + e));
    loadRows(rows);
    ASSERT_EQ(form.EventCount, 1200);
    ASSERT_EQ(form.Label9->text(), QStringLiteral("1200"));
    const QString row1100 = form.List1->List(1099);
    ASSERT_TRUE(row1100.startsWith(u"21100"));

    EXPECT_TRUE(openTips([&](zuzeze2& w) {
        ASSERT_EQ(w.Grid1->Rows(), 1201);
        EXPECT_EQ(w.Grid1->TextMatrix(1100, 0), QStringLiteral("21100"));
        EXPECT_EQ(letters(w, 1100), (QStringList{"H", "D", ""}));
        EXPECT_EQ(w.Grid1->TextMatrix(1200, 0), QStringLiteral("21200"));
        EXPECT_EQ(letters(w, 1199), (QStringList{"H", "", ""}));
        EXPECT_EQ(w.Present.size(), size_t(3 * 1200 + 1));

        clickCell(w, 1100, 2);
        expectCounts(w, " 1", " 1");
        EXPECT_EQ(w.Tip[size_t(zuzeze::TipCell(1100, 2))], 1);
        EXPECT_TRUE(w.Grid1->HasCellPicture(1100, 2));
        w.Grid1->ClickCell(1200, 1);
        expectCounts(w, " 2", " 2");

        w.Text1->setText(QStringLiteral("1"));
        w.Command3D2->click();
        EXPECT_EQ(w.Text2->text(), QStringLiteral("1200"));
        ASSERT_EQ(form.List2->ListCount(), 2);
        EXPECT_EQ(form.List2->List(0), row1100);
        EXPECT_EQ(form.List2->List(1), form.List1->List(1199));

        w.Text3->setText(QStringLiteral("1"));
        w.Command3D3->click();
        EXPECT_EQ(form.List2->ListCount(), 1198);
        EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("1198"));
        EXPECT_FALSE(form.List2->Items().contains(row1100));

        w.Command3D5->click();
        EXPECT_EQ(pictures(w), 0);
    }));
}

}  // namespace
