// The offer side through the main window: the clipboard load and append,
// Convert, and the odds and result marks on the offer table.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <functional>
#include <iostream>
#include <vector>

#include "common/leadnum.h"
#include "main/form1.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/tabcontrol.h"
#include "tests/support/mainwindowtest.h"
#include "tests/support/pictures.h"
#include "tests/support/timing.h"

using vplat::MsgBoxScript::shown;

namespace {

// Drives the main form as a user would: text goes on the clipboard, buttons and grid cells are
// clicked, and the tests read back lists, grids, labels and mark arrays. Data runs from the
// clipboard into List5 by a load or an append, then through Convert into Grid1, OddsValues and
// GroupCodeById; clicks on the odds column then set OddsMark or ResultMark, depending on the mode.
// An import needs Check3 ticked, and a completed Convert unticks it, so a later import needs it
// ticked again. Shown messages gather in the scripted message box until a test clears them.
const QString kTitle = QStringLiteral("Morvik-Soft/2018");
// Message texts part their two lines with a lone carriage return, unlike the pasted texts, whose
// lines end in "\r\n" or "\n".
const QChar CR(13);

// The form, the folder with the picture files and expectMarksCleared come from the base class; the
// helpers here add short names for the clicks and a way to fill the form directly.
class OfferWindow : public MainWindowTest {
protected:

    // The clipboard must be filled before the click, which reads it at once. With Check3 unticked
    // the click brings a message and loads nothing, and with rows in List5 it first asks whether
    // to replace them.
    void load(const QString& text) {
        vplat::SetClipboardText(text);
        form.Command1->click();
    }
    void append(const QString& text) {
        vplat::SetClipboardText(text);
        form.Command25->click();
    }
    // Puts rows into the list without an import, so no group is added, no message shows and the
    // selected group option stays. The Clear is needed because AddItems adds to what is there.
    void setOffer(const QStringList& rows) {
        form.List5->Clear();
        form.List5->AddItems(rows);
    }
    void convert(const QStringList& rows) {
        setOffer(rows);
        form.Command2->click();
    }
    QStringList offer() const { return form.List5->Items(); }
    // Options are stored from index 0 but their captions count from 1, so index 4 is group 5. A
    // result of 0 means that no option is checked.
    int selectedGroup() const {
        for (size_t i = 0; i < form.Option2.size(); ++i)
            if (form.Option2[i]->isChecked()) return int(i + 1);
        return 0;
    }
    // The caption must be 1 or more: 0 would turn into a huge index when cast to size_t.
    void selectGroup(int caption) { form.Option2[size_t(caption - 1)]->setChecked(true); }
    bool oddsPicture(int row) const { return form.Grid1->HasCellPicture(row, 3); }
    // Where a click on an option button lands on it: the middle of its
    // indicator and caption.
    static QPoint ClickPoint(QRadioButton* b) {
        // The style tells which part of the button takes clicks. The middle of the whole widget
        // could lie to the right of a short caption, where a click does nothing.
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        return b->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, b).center();
    }

    void expectOneMessage(const QString& text, vplat::MsgIcon icon,
                          vplat::MsgButtons buttons = vplat::MsgButtons::Ok) {
        // A failed ASSERT leaves this helper but not the calling test, and then the messages are
        // not cleared.
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, text);
        EXPECT_EQ(shown()[0].icon, icon);
        EXPECT_EQ(shown()[0].buttons, buttons);
        EXPECT_EQ(shown()[0].title, kTitle);
        // Clearing lets the next check in the same test count from nothing.
        vplat::MsgBoxScript::clear();
    }

    // Offer rows with odds 1.50, 1.60, ... (repeating after fifty rows).
    static QStringList OfferRows(int n, int group = 1) {
        QStringList rows;
        for (int i = 0; i < n; ++i) {
            // Row 0 has 1,50, row 49 has 6,40 and row 50 starts again at 1,50, so the odds keep
            // four characters. They are written with a comma, as in pasted offers, and Convert has
            // to turn it into a point.
            const QString odds = QString::number(1.5 + 0.1 * (i % 50), 'f', 2).replace(u'.', u',');
            rows << QStringLiteral("%1 H Csapat %2 %3*%4")
                        .arg(10000 + i)
                        .arg(i)
                        .arg(odds)
                        .arg(group, 2, 10, QLatin1Char('0'));
        }
        return rows;
    }

    // State that an import or Convert must clear: marks, tables, key.
    void markAndFill() {
        // The state is written straight into the form rather than reached by clicks, so its parts
        // need not agree: the odds mark is on row 2 and the result mark on row 3. What counts is
        // that each of these fields differs from its cleared state.
        form.List1->ReplacePairs({"key row"}, {"      2.00"});
        form.List13->AddItems({"key row"});
        form.Grid1->SetTextMatrix(2, 3, QStringLiteral("1.50"));
        form.Grid1->SetCellPicture(2, 3, QPixmap(folder.file(QStringLiteral("XX.BMP"))));
        form.Grid2->SetTextMatrix(1, 1, QStringLiteral("12345"));
        form.Grid2->SetCellPicture(1, 3, QPixmap(folder.file(QStringLiteral("XX.BMP"))));
        form.FixCount = 1;
        form.OddsMark[2] = 1;
        form.ResultMark[3] = 1;
        form.MarkedCount = 1;
        form.Label2->setText(QStringLiteral(" 1"));
        form.Label9->setText(QStringLiteral("1"));
        form.Label10->setText(QStringLiteral("1"));
        form.Label3->setText(QStringLiteral("2.00"));
    }
};

// --- Clipboard load and append ------------------------------------------------

TEST_F(OfferWindow, UnconfirmedImportChangesNothing) {
    setOffer({"12345 H a 1,50*01"});
    markAndFill();
    // The clipboard holds a row that would import well, so the unticked box is the one reason for
    // the refusal. Both import buttons must give the same message and touch nothing.
    form.Check3->setChecked(false);
    vplat::SetClipboardText(QStringLiteral("23456 H b 2,00"));
    for (QPushButton* b : {form.Command1, form.Command25}) {
        b->click();
        expectOneMessage(QStringLiteral("Betöltés esetén kérem jelölje be a *Vágólap megerősítése!* elemet!"),
                         vplat::MsgIcon::Information);
        EXPECT_EQ(offer(), QStringList{"12345 H a 1,50*01"});
        EXPECT_EQ(form.List1->ListCount(), 1);
        EXPECT_EQ(form.Grid1->TextMatrix(2, 3), "1.50");
        EXPECT_EQ(form.Label2->text(), " 1");
        EXPECT_EQ(form.FixCount, 1);
    }
}

TEST_F(OfferWindow, LoadAsksBeforeReplacingAList) {
    setOffer({"12345 H a 1,50*01"});
    markAndFill();
    // The answer is set before the click because the message box is answered while the click is
    // still being handled.
    vplat::MsgBoxScript::setNextAnswer(vplat::MsgResult::Cancel);
    load(QStringLiteral("23456 H b 2,00"));
    expectOneMessage(QStringLiteral("Biztos, hogy törölni akarja az eddigi bevitelt?"), vplat::MsgIcon::Question,
                     vplat::MsgButtons::OkCancel);
    // The question comes before any reset: on Cancel the key, the marks and the labels are still
    // there, not just the offer list.
    EXPECT_EQ(offer(), QStringList{"12345 H a 1,50*01"});
    EXPECT_EQ(form.List1->ListCount(), 1);
    EXPECT_TRUE(oddsPicture(2));
    EXPECT_EQ(form.Label9->text(), "1");

    vplat::MsgBoxScript::setNextAnswer(vplat::MsgResult::Ok);
    load(QStringLiteral("23456 H b 2,00"));
    expectOneMessage(QStringLiteral("Biztos, hogy törölni akarja az eddigi bevitelt?"), vplat::MsgIcon::Question,
                     vplat::MsgButtons::OkCancel);
    EXPECT_EQ(offer(), QStringList{"23456 H b 2,00*01"});

    // An empty list is replaced without a question.
    setOffer({});
    load(QStringLiteral("34567 H c 3,00"));
    // The two earlier messages were cleared by expectOneMessage, so an empty record proves that no
    // question was asked this time.
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(offer(), QStringList{"34567 H c 3,00*01"});
}

TEST_F(OfferWindow, ImportResetsTheTablesTheKeyAndTheMarks) {
    // Load and append share one reset, which runs even for an empty clipboard text. The second
    // pass fills everything again, as the first one cleared it.
    for (bool appendIt : {false, true}) {
        SCOPED_TRACE(appendIt);
        markAndFill();
        form.OfferRowCount = 5;
        form.OddsValues[2] = 1.5f;
        form.Command3->setEnabled(false);
        // Another page is put in front, to see that the import returns to page 0.
        form.SSTab1->SetTab(1);
        form.List4->AddItems({"scratch"});
        form.List7->AddItems({"snapshot"});
        form.List10->AddItems({"odds snapshot"});
        form.List6->AddItems({"sorted"});
        form.List11->AddItems({"won odds"});
        form.List12->AddItems({"won row"});
        form.Label11->setText(QStringLiteral("7"));

        if (appendIt)
            append(QString());  // nothing pasted: the reset happens all the same
        else
            load(QString());

        EXPECT_EQ(form.SSTab1->Tab(), 0);
        EXPECT_EQ(form.List1->ListCount(), 0);
        EXPECT_EQ(form.List13->ListCount(), 0);
        EXPECT_EQ(form.List3->ListCount(), 0);
        // Here the two differ: a load empties List4, while an append that pastes nothing leaves it
        // as it was.
        EXPECT_EQ(form.List4->ListCount(), appendIt ? 1 : 0);
        EXPECT_TRUE(form.Grid1->TextMatrix(2, 3).isEmpty());
        EXPECT_TRUE(form.Grid2->TextMatrix(1, 1).isEmpty());
        EXPECT_FALSE(form.Grid2->HasCellPicture(1, 3));
        // The grid goes back to its full size of a header row and 1000 offer rows, whatever the
        // last Convert had left.
        EXPECT_EQ(form.Grid1->Rows(), 1001);
        EXPECT_EQ(form.FixCount, 0);
        EXPECT_EQ(form.OfferRowCount, 0);
        EXPECT_EQ(form.OddsValues[2], 0.0f);
        EXPECT_TRUE(form.Label10->text().isEmpty());
        EXPECT_TRUE(form.Label3->text().isEmpty());
        EXPECT_TRUE(form.Command3->isEnabled());
        expectMarksCleared();
        // Left as they were.
        EXPECT_EQ(form.List7->Items(), QStringList{"snapshot"});
        EXPECT_EQ(form.List10->Items(), QStringList{"odds snapshot"});
        EXPECT_EQ(form.List6->Items(), QStringList{"sorted"});
        EXPECT_EQ(form.List11->Items(), QStringList{"won odds"});
        EXPECT_EQ(form.List12->Items(), QStringList{"won row"});
        EXPECT_EQ(form.Label11->text(), "7");
        EXPECT_TRUE(shown().empty());
        // AddItems adds to the lists, so without this the second pass would find two entries where
        // it expects one.
        for (auto* l : {form.List4, form.List7, form.List10, form.List6, form.List11, form.List12}) l->Clear();
    }
}

TEST_F(OfferWindow, SingleOutcomeLoadFromTheClipboard) {
    // Group 5 would give "*05" if the load used the selection. The rows get "*01" instead, and
    // group 2 is selected afterwards as the next one free.
    selectGroup(5);  // a load starts at group 1 all the same
    form.Command2->setEnabled(false);
    form.Command7->setEnabled(false);
    // Lone line feeds end lines here; a tab is a blank; B lines go.
    load(QStringLiteral("12345 H Alfa\t1,85\nB\n\n 12346 V Béta 2,40 \r\nBB\r\nlast line"));
    // The line "B" goes but "BB" stays, so it is the whole line that counts and not its first
    // letter. The blank line goes too, and "last line" is kept although it is no offer row:
    // sorting those out is left to Convert.
    EXPECT_EQ(offer(), (QStringList{"12345 H Alfa 1,85*01", "12346 V Béta 2,40*01", "BB*01", "last line*01"}));
    EXPECT_EQ(form.List4->Items(), offer());
    EXPECT_EQ(form.Label1->text(), "4");
    EXPECT_TRUE(form.Command2->isEnabled());
    EXPECT_TRUE(form.Command7->isEnabled());
    EXPECT_EQ(selectedGroup(), 2);
    EXPECT_TRUE(form.Check3->isChecked());
    EXPECT_TRUE(shown().empty());
}

TEST_F(OfferWindow, AppendUsesTheSelectedGroupAndKeepsABackup) {
    setOffer({"12345 H Alfa 1,85*01"});
    selectGroup(5);
    append(QStringLiteral("23456 V Béta 2,40"));
    EXPECT_EQ(offer(), (QStringList{"12345 H Alfa 1,85*01", "23456 V Béta 2,40*05"}));
    // List14 takes the list as it was before the append, which is what a failed append puts back.
    EXPECT_EQ(form.List14->Items(), QStringList{"12345 H Alfa 1,85*01"});
    EXPECT_EQ(selectedGroup(), 6);
    EXPECT_EQ(form.Label1->text(), "2");

    // With Check4 unticked the append still stamps its rows with the selected group, here 06, but
    // the selection does not move on to 7.
    form.Check4->setChecked(false);
    append(QStringLiteral("34567 D Gamma 3,10"));
    EXPECT_EQ(offer().last(), "34567 D Gamma 3,10*06");
    EXPECT_EQ(selectedGroup(), 6);
}

TEST_F(OfferWindow, FailedAppendRestoresTheListAndTheGroup) {
    // After a failed append the group follows from the restored list: its last row ends in "*07",
    // so 8 is selected, and an empty list selects 1.
    struct Case {
        QStringList before;
        int selected;  // the group option afterwards
    } cases[] = {
        {{"12345 H Alfa 1,85*03", "12346 H Béta 1,95*07"}, 8},
        {{}, 1},
        {{"12345 H Alfa 1,85*20"}, 4},  // no option 21: the selection stays
    };
    for (const Case& c : cases) {
        setOffer(c.before);
        // Group 4 is none of the groups worked out from the lists, so a selection that stayed can
        // be told from one that was set.
        selectGroup(4);
        // The first pasted line is good and the second has six digits, so there is already an
        // added row to take back when the message comes.
        append(QStringLiteral("23456 V Béta 2,40\r\n234567 V Gamma 3,40"));
        expectOneMessage(QStringLiteral("Az azonosító nem 5 jegyű!") + CR + "234567 V Gamma 3,40",
                         vplat::MsgIcon::Critical);
        EXPECT_EQ(offer(), c.before);
        EXPECT_EQ(form.List14->Items(), c.before);
        EXPECT_EQ(selectedGroup(), c.selected);
    }
}

TEST_F(OfferWindow, LongIdStopsALoadWithTheRowsBefore) {
    selectGroup(9);
    // A text no count could give shows that a stopped load does not write the row count.
    form.Label1->setText(QStringLiteral("old"));
    load(QStringLiteral("12345 H Alfa 1,85\r\n123456 H Béta 1,95\r\n12347 H Gamma 2,05"));
    expectOneMessage(QStringLiteral("Az azonosító nem 5 jegyű!") + CR + "123456 H Béta 1,95",
                     vplat::MsgIcon::Critical);
    // Unlike a failed append, a load stopped by a long id keeps the rows read before it. The group
    // selection stays as well, so the next import does not start from these rows.
    EXPECT_EQ(offer(), QStringList{"12345 H Alfa 1,85*01"});
    EXPECT_EQ(selectedGroup(), 9);
    EXPECT_EQ(form.Label1->text(), "old");
}

TEST_F(OfferWindow, ThreeOutcomeRowsInTheSingleLayout) {
    const QString text = QStringLiteral("Esemény\r\nH Alfa 1,85\r\nD 3,40\r\nV Béta 4,20");
    selectGroup(6);
    load(text);
    expectOneMessage(QStringLiteral("Ez(ek) három kimenetelű esemény(ek) (H,D,V)!") + CR +
                         "Most próbálja újra a vágólap betöltést!",
                     vplat::MsgIcon::Critical);
    EXPECT_TRUE(offer().isEmpty());
    EXPECT_EQ(selectedGroup(), 1);
    // The failed import ticks the three-outcome box itself, so that trying again, as the message
    // asks, reads the lines in that layout.
    EXPECT_TRUE(form.Check5->isChecked());

    // The box must be unticked again, or the append would read the text in the three-outcome
    // layout and not meet this error.
    form.Check5->setChecked(false);
    setOffer({"12345 H x 1,50*02"});
    append(text);
    expectOneMessage(QStringLiteral("Ez(ek) három kimenetelű esemény(ek) (H,D,V)!") + CR +
                         "Most próbálja újra a vágólap hozzáfűzést!",
                     vplat::MsgIcon::Critical);
    EXPECT_EQ(offer(), QStringList{"12345 H x 1,50*02"});
    // The restored list ends in "*02", so group 3 is selected. The load above emptied its list and
    // went back to group 1.
    EXPECT_EQ(selectedGroup(), 3);
    EXPECT_TRUE(form.Check5->isChecked());
}

TEST_F(OfferWindow, NineLineLoad) {
    form.Check5->setChecked(true);
    selectGroup(7);
    // One block of nine lines gives three rows: the names on either side of " - " go to the H and
    // V rows, the H odds come from the line after "H", and the D row gets the word Döntetlen. The
    // ninth line must have the form "+12 >".
    load(QStringLiteral("12345\r\nx\r\nAlfa - Béta\r\nH\r\n1,85\r\nD 3,40\r\nV 4,20\r\nx\r\n+12 >\r\n"));
    EXPECT_EQ(offer(), (QStringList{"12345 H Alfa 1,85*01", "12345 D Döntetlen  3,40*01", "12345 V Béta  4,20*01"}));
    // List4 holds the pasted lines and not the rows made of them, hence nine against three.
    EXPECT_EQ(form.List4->ListCount(), 9);
    EXPECT_EQ(selectedGroup(), 2);
    EXPECT_EQ(form.Label1->text(), "3");
    EXPECT_TRUE(shown().empty());

    // A ninth line that is not the more-bets line empties the list.
    load(QStringLiteral("12345\r\nx\r\nAlfa - Béta\r\nH\r\n1,85\r\nD 3,40\r\nV 4,20\r\nx\r\nvége"));
    // The list still holds the first block's rows, so the load asks its question before it reaches
    // the faulty ninth line. The error is therefore the second message, and its last part is the
    // id of the block.
    ASSERT_EQ(shown().size(), 2u);  // the replace question, then the error
    EXPECT_EQ(shown()[1].text,
              QStringLiteral("Nem három kimenetelű esemény (H,D,V), vagy nincs +..> lehetőség!") + CR + "12345");
    EXPECT_TRUE(offer().isEmpty());
    EXPECT_EQ(selectedGroup(), 1);
}

TEST_F(OfferWindow, SevenLineImport) {
    form.Check5->setChecked(true);
    // Option3 at index 1 chooses the seven-line layout; Check5 must be ticked as well for the
    // three-outcome reading.
    form.Option3[1]->setChecked(true);
    const QString block = QStringLiteral("12345\r\nx\r\nAlfa - Béta\r\nH\r\n1,85\r\nD 3,40\r\nV 4,20\r\nV Béta\r\n");
    load(block);
    // The D and V rows have one blank before the odds here, while the nine-line layout leaves two.
    EXPECT_EQ(offer(), (QStringList{"12345 H Alfa 1,85*01", "12345 D Döntetlen 3,40*01", "12345 V Béta 4,20*01"}));
    EXPECT_EQ(form.List4->ListCount(), 7);  // the bare H line went out
    EXPECT_EQ(selectedGroup(), 2);

    // A closing line without "V" on an append: the list comes back.
    const QStringList before = offer();
    // Here "H" stands with its name and odds on one line, so no line drops out and the block has
    // seven lines as it is. Its last line begins with "+" where a "V" line is required.
    append(QStringLiteral("23456\r\nx\r\nGamma - Delta\r\nH Gamma csapat 2,10\r\nD 3,00\r\nV 3,50\r\n+5 >"));
    expectOneMessage(QStringLiteral("Nem három kimenetelű esemény (H,D,V), vagy van +..> lehetőség !") + CR +
                         "23456",
                     vplat::MsgIcon::Critical);
    EXPECT_EQ(offer(), before);
    EXPECT_EQ(selectedGroup(), 2);
}

TEST_F(OfferWindow, PastedLinesThatAreNotThreeOutcome) {
    form.Check5->setChecked(true);
    setOffer({"12345 H x 1,50*02"});
    selectGroup(3);
    // The lines are good single-outcome rows, but Check5 is ticked, so they are refused. The
    // message quotes the first of them.
    append(QStringLiteral("12345 H Alfa 1,85\r\n12346 H Béta 1,95"));
    expectOneMessage(QStringLiteral("Ez(ek) nem három kimenetelű esemény(ek) (H,D,V)!") + CR + "12345 H Alfa 1,85",
                     vplat::MsgIcon::Critical);
    EXPECT_EQ(offer(), QStringList{"12345 H x 1,50*02"});
    EXPECT_EQ(selectedGroup(), 3);
}

// An import lists each row as it reads it: while a message stops it, the
// offer list shows the rows read so far; only after the message does a load
// empty the list or an append restore it.
TEST_F(OfferWindow, ImportMessageShowsOverTheRowsReadSoFar) {
    enum Kind { Single, Nine, Seven };
    // The last line is a parameter because it decides whether the block passes: "+12 >" is
    // accepted and "vége" is not.
    auto nineBlock = [](const QString& id, const QString& last) {
        return id + QStringLiteral("\r\nx\r\nAlfa - Béta\r\nH\r\n1,85\r\nD 3,40\r\nV 4,20\r\nx\r\n") + last +
               QStringLiteral("\r\n");
    };
    auto nineRows = [](const QString& id, const QString& g) {
        return QStringList{id + " H Alfa 1,85*" + g, id + " D Döntetlen  3,40*" + g, id + " V Béta  4,20*" + g};
    };
    // The third line stops the import after two good rows. The fourth must not appear in the list,
    // neither during the message nor after it.
    const QString single = QStringLiteral("12345 H Alfa 1,85\r\n12346 V Béta 2,40\r\n123456 H x 2,05\r\n12348 H y");
    const QString threeRows = QStringLiteral("Esemény\r\nH Alfa 1,85\r\nD 3,40\r\nV Béta 4,20");
    // The second block fails on its ninth line, when its three rows are already listed. They carry
    // the next group, 02 on a load or 04 on an append, as the group moves on with each block.
    const QString noMoreBets = nineBlock("12345", "+12 >") + nineBlock("23456", "vége");
    // The second block fails on its first line, so none of its rows is listed and the first
    // block's three rows are what shows.
    const QString longIdLater = nineBlock("12345", "+12 >") + nineBlock("123456", "+12 >");
    // The fourth line does not begin an H, D, V set, so the import stops before it has listed a
    // row.
    const QString noHDV = QStringLiteral("12345\r\nx\r\nAlfa - Béta\r\nHazai 1,85");
    const QString sevenBadEnd =
        QStringLiteral("12345\r\nx\r\nAlfa - Béta\r\nH Alfa csapat 1,85\r\nD 3,40\r\nV 4,20\r\n+3 >");
    const QStringList sevenRows = {"12345 H Alfa 1,85*", "12345 D Döntetlen 3,40*", "12345 V Béta 4,20*"};
    // The rows are taken by value, so sevenRows itself stays without a group and serves both the
    // load and the append.
    auto withGroup = [](QStringList rows, const QString& g) {
        for (QString& r : rows) r += g;
        return rows;
    };
    // The group 02 at the end fits group 3 selected below: the appended rows get "*03", while a
    // load starts again at "*01".
    const QStringList old = {"11111 H Régi 1,50*02"};

    struct Case {
        const char* what;
        Kind kind;
        bool append;
        QString text;
        QStringList atMessage;  // the offer list while the message shows
        QStringList after;
    } cases[] = {
        {"4, single, load", Single, false, single, {"12345 H Alfa 1,85*01", "12346 V Béta 2,40*01"},
         {"12345 H Alfa 1,85*01", "12346 V Béta 2,40*01"}},
        {"4, single, append", Single, true, single, old + QStringList{"12345 H Alfa 1,85*03", "12346 V Béta 2,40*03"},
         old},
        {"5, load", Single, false, threeRows,
         {"Esemény*01", "H Alfa 1,85*01", "D 3,40*01", "V Béta 4,20*01"}, {}},
        {"5, append", Single, true, threeRows,
         old + QStringList{"Esemény*03", "H Alfa 1,85*03", "D 3,40*03", "V Béta 4,20*03"}, old},
        {"6, load", Nine, false, noHDV, {}, {}},
        {"6, append", Nine, true, noHDV, old, old},
        {"7, load", Nine, false, noMoreBets, nineRows("12345", "01") + nineRows("23456", "02"), {}},
        {"7, append", Nine, true, noMoreBets, old + nineRows("12345", "03") + nineRows("23456", "04"), old},
        {"4, nine-line, load", Nine, false, longIdLater, nineRows("12345", "01"), nineRows("12345", "01")},
        {"4, nine-line, append", Nine, true, longIdLater, old + nineRows("12345", "03"), old},
        {"8, load", Seven, false, sevenBadEnd, withGroup(sevenRows, "01"), {}},
        {"8, append", Seven, true, sevenBadEnd, old + withGroup(sevenRows, "03"), old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.Check5->setChecked(c.kind != Single);
        form.Option3[c.kind == Seven ? 1 : 0]->setChecked(true);
        form.Check3->setChecked(true);
        setOffer(old);  // a load replaces it after its question, answered OK
        selectGroup(3);
        vplat::MsgBoxScript::clear();
        std::vector<QStringList> listed;
        // The handler runs while the box is open, the one moment at which the half-read list can
        // be seen. Only critical messages are recorded, which leaves out the question a load asks
        // first. It refers to the local list of this pass, so it must not run after the pass has
        // ended.
        vplat::MsgBoxScript::setOnShow([&](const vplat::ShownMessage& m) {
            if (m.icon == vplat::MsgIcon::Critical) listed.push_back(offer());
        });
        vplat::SetClipboardText(c.text);
        (c.append ? form.Command25 : form.Command1)->click();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0], c.atMessage);
        EXPECT_EQ(offer(), c.after);
    }
    vplat::MsgBoxScript::clear();
}

// --- Convert ---------------------------------------------------------------------

TEST_F(OfferWindow, ConvertBuildsTheTable) {
    markAndFill();
    form.List10->AddItems({"odds snapshot"});
    form.List6->AddItems({"sorted"});
    // Eight rows go in and four are left after cleaning. "12345-V" stays in the list but gets no
    // table row, so the table has three.
    const QStringList rows = {"  SORSZÁM  Esemény  Odds", "12345 H Alfa 1,85*01 ", "",
                              "12345 D Döntetlen  3,40*01", "12345-V Béta 4,20*01", "Ügyfélszolgálat",
                              "23456 V Béta 4,20*05", "Minimális tét"};
    convert(rows);
    const QStringList cleaned = {"12345 H Alfa 1,85*01", "12345 D Döntetlen  3,40*01", "12345-V Béta 4,20*01",
                                 "23456 V Béta 4,20*05"};
    EXPECT_EQ(offer(), cleaned);
    EXPECT_EQ(form.List7->Items(), cleaned);
    // The count includes the header row: three table rows give 4. OddsValues uses the same
    // numbering, so index 1 is the first offer row and index 4 is already past the end.
    EXPECT_EQ(form.OfferRowCount, 4);
    EXPECT_EQ(form.Grid1->Rows(), 4);
    const char* table[3][5] = {{"1", "12345", "H", "1.85", "01"},
                               {"2", "12345", "D", "3.40", "01"},
                               {"3", "23456", "V", "4.20", "05"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(form.Grid1->TextMatrix(r, c), table[r - 1][c]) << r << "," << c;
    EXPECT_EQ(form.OddsValues[1], 1.85f);
    EXPECT_EQ(form.OddsValues[3], 4.2f);
    EXPECT_EQ(form.OddsValues[4], 0.0f);
    // The group codes are looked up by event id and not by row, so the H and D rows of event 12345
    // share one entry.
    EXPECT_EQ(form.GroupCodeById[12345], "01");
    EXPECT_EQ(form.GroupCodeById[23456], "05");
    EXPECT_TRUE(form.GroupCodeById[34567].isEmpty());
    EXPECT_EQ(selectedGroup(), 6);
    // Convert takes the confirmation away, so the next import has to be confirmed anew.
    EXPECT_FALSE(form.Check3->isChecked());
    // The label counts the four rows of the cleaned list, not the three rows of the table.
    EXPECT_EQ(form.Label1->text(), "4");
    // The fixed picks go, the key stays.
    EXPECT_TRUE(form.Grid2->TextMatrix(1, 1).isEmpty());
    EXPECT_FALSE(form.Grid2->HasCellPicture(1, 3));
    EXPECT_EQ(form.FixCount, 0);
    EXPECT_EQ(form.List1->ListCount(), 1);
    EXPECT_EQ(form.List13->ListCount(), 1);
    EXPECT_EQ(form.List3->ListCount(), 1);
    EXPECT_EQ(form.List10->Items(), QStringList{"odds snapshot"});
    EXPECT_EQ(form.List6->Items(), QStringList{"sorted"});
    EXPECT_EQ(form.Label10->text(), "1");
    expectMarksCleared();
    EXPECT_TRUE(shown().empty());

    // A second Convert gives the same table.
    form.Command2->click();
    EXPECT_EQ(form.OfferRowCount, 4);
    EXPECT_EQ(form.Grid1->TextMatrix(3, 3), "4.20");
}

TEST_F(OfferWindow, ConvertOfAnEmptyListDoesNothing) {
    markAndFill();
    form.List7->AddItems({"snapshot"});
    form.Command2->click();
    // With an empty list Convert returns before it clears anything, so marks, fixed picks, table
    // and snapshot survive, and so does the tick that a completed Convert removes.
    EXPECT_EQ(form.Label2->text(), " 1");
    EXPECT_EQ(form.FixCount, 1);
    EXPECT_EQ(form.Grid1->TextMatrix(2, 3), "1.50");
    EXPECT_EQ(form.List7->Items(), QStringList{"snapshot"});
    EXPECT_TRUE(form.Check3->isChecked());
}

TEST_F(OfferWindow, ConvertWithoutAQualifyingRowLeavesAnEmptyTable) {
    selectGroup(9);
    convert({"SORSZÁM", "   ", "Ügyfél", "Minimális"});
    EXPECT_TRUE(offer().isEmpty());
    // The header row alone counts as 1. A count of 0 is what an import leaves, before any Convert.
    EXPECT_EQ(form.OfferRowCount, 1);
    EXPECT_EQ(form.Grid1->Rows(), 1);
    EXPECT_TRUE(form.List7->Items().isEmpty());
    EXPECT_EQ(form.Label1->text(), "0");
    // With no table row to take a group from, the selection goes from 9 back to 1.
    EXPECT_EQ(selectedGroup(), 1);

    // Rows that are no offer rows stay in the list, but not in the table.
    convert({"12345-H Alfa 1,85*01", "Fordulo 1,85*01"});
    EXPECT_EQ(form.OfferRowCount, 1);
    EXPECT_EQ(form.List7->ListCount(), 2);
    // Nothing there for "X" to mark.
    form.Command33->click();
    EXPECT_EQ(form.MarkedCount, 0);
    EXPECT_EQ(form.OddsMark[1], 0);
}

TEST_F(OfferWindow, ConvertStopsAtASixDigitId) {
    convert({"12345 H Alfa 1,85*01"});
    // The Convert before this unticked the box. It is ticked again so that the check below can
    // tell a stopped Convert, which leaves it, from a completed one.
    form.Check3->setChecked(true);
    selectGroup(11);
    markAndFill();
    convert({"23456 H Alfa 1,85*03", "34567 V Béta 2,05*03", "345678 H Gamma 2,10*04", "45678 H Delta 1,10*05"});
    expectOneMessage(QStringLiteral("Az azonosító nem 5 jegyű!") + CR + "345678 H Gamma 2,10*04",
                     vplat::MsgIcon::Critical);
    // Two rows were built before the stop, and with the header that makes 3. The good row after
    // the faulty one is not read, so OddsValues stays 0 at index 3.
    EXPECT_EQ(form.OfferRowCount, 3);
    EXPECT_EQ(form.Grid1->Rows(), 3);
    EXPECT_EQ(form.Grid1->TextMatrix(2, 0), "2");
    EXPECT_EQ(form.Grid1->TextMatrix(2, 1), "34567");
    EXPECT_EQ(form.OddsValues[2], 2.05f);
    EXPECT_EQ(form.OddsValues[3], 0.0f);
    EXPECT_EQ(form.GroupCodeById[34567], "03");
    // The earlier Convert had set this code, so the codes are emptied when a Convert starts, even
    // one that stops later. The snapshot, the row count label and the group option change only
    // when it completes.
    EXPECT_TRUE(form.GroupCodeById[12345].isEmpty());
    // What the previous Convert left stays.
    EXPECT_EQ(form.List7->Items(), QStringList{"12345 H Alfa 1,85*01"});
    EXPECT_TRUE(form.Check3->isChecked());
    EXPECT_EQ(form.Label1->text(), "1");
    EXPECT_EQ(selectedGroup(), 11);
    EXPECT_EQ(form.FixCount, 0);
    expectMarksCleared();
    // "X" marks the rows that were built, no more.
    form.Command33->click();
    EXPECT_EQ(form.Label2->text(), " 2");
}

TEST_F(OfferWindow, ConvertFillsAtMostAThousandRows) {
    // What an earlier Convert left: its snapshot, row count and group option.
    convert({"12345 H Alfa 1,85*01"});
    form.Check3->setChecked(true);
    selectGroup(11);

    // The table rows have group 04 and the two rows past the limit have 07 and 08, so the group
    // selected at the end shows which row it was taken from.
    QStringList rows = OfferRows(1000, 4);
    rows << QStringLiteral("  20000 H Tizenegyedik 1,70*07 ") << QStringLiteral("20001 V Utolsó 2,30*08");
    QStringList cleaned = rows;
    // Index 1000 is the first row that finds no place in the table. Its blanks are trimmed all the
    // same, because the list is cleaned to its end.
    cleaned[1000] = QStringLiteral("20000 H Tizenegyedik 1,70*07");
    convert(rows);
    expectOneMessage(QStringLiteral("Az ajánlat több mint 1000 sort tartalmaz!") + CR +
                         "Csak az első 1000 sor került a táblázatba.",
                     vplat::MsgIcon::Critical);
    EXPECT_EQ(form.OfferRowCount, 1001);
    EXPECT_EQ(form.Grid1->Rows(), 1001);
    EXPECT_EQ(form.Grid1->TextMatrix(1000, 0), "1000");
    EXPECT_EQ(form.Grid1->TextMatrix(1000, 1), "10999");
    EXPECT_TRUE(form.GroupCodeById[20000].isEmpty());
    // Then it ends as a complete Convert: the whole list in the snapshot,
    // the confirmation box unticked, every row counted, and the group option
    // after the last table row's group (04), not after the list's last row.
    EXPECT_EQ(offer(), cleaned);
    EXPECT_EQ(form.List7->Items(), cleaned);
    EXPECT_FALSE(form.Check3->isChecked());
    EXPECT_EQ(form.Label1->text(), "1002");
    EXPECT_EQ(selectedGroup(), 5);

    // The fixed-pick undo brings back this offer, not the earlier one.
    form.Command10->click();
    ASSERT_EQ(shown().size(), 1u);  // Convert tells of the full table again
    vplat::MsgBoxScript::clear();
    EXPECT_EQ(offer(), cleaned);
    EXPECT_EQ(form.OfferRowCount, 1001);
    EXPECT_EQ(form.Grid1->TextMatrix(1, 1), "10000");

    // Exactly 1000 rows fill the table without a message; the message needs one offer row more.
    rows = OfferRows(1000, 4);
    convert(rows);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.OfferRowCount, 1001);
    EXPECT_EQ(selectedGroup(), 5);
}

TEST_F(OfferWindow, ConvertSelectsTheGroupAfterTheLastRow) {
    struct Case {
        const char* lastRow;
        // "20" leads to 21, for which there is no option, and "xy" is no number. In both cases the
        // selection stays at 13, the group set before each Convert.
        int selected;
    } cases[] = {{"23456 V Béta 2,40*05", 6}, {"23456 V Béta 2,40*00", 1}, {"23456 V Béta 2,40*20", 13},
                 {"23456 V Béta 2,40*xy", 13}};
    for (const Case& c : cases) {
        selectGroup(13);
        // The last list row has "-" after its id and gets no table row, so its group 09 does not
        // count: the row before it decides.
        convert({"12345 H Alfa 1,85*01", QString::fromUtf8(c.lastRow), "99999-H skipped row*09"});
        EXPECT_EQ(selectedGroup(), c.selected) << c.lastRow;
    }
}

TEST_F(OfferWindow, ConvertReadsOddsWithTheSystemSeparator) {
    // The separator is read from the settings file when Convert runs. The table text gets a point
    // regardless, so with a comma as separator "1.85" cannot be read and its value is 0.
    folder.writeWinIni(QStringLiteral("[intl]\r\nsDecimal=,\r\n"));
    convert({"12345 H Alfa 1,85*01"});
    EXPECT_EQ(form.Grid1->TextMatrix(1, 3), "1.85");
    EXPECT_EQ(form.OddsValues[1], 0.0f);
    EXPECT_EQ(offer(), QStringList{"12345 H Alfa 1,85*01"});
}

TEST_F(OfferWindow, ImportThenConvert) {
    form.Check5->setChecked(true);
    load(QStringLiteral("12345\r\nx\r\nAlfa - Béta\r\nH\r\n1,85\r\nD 3,40\r\nV 4,20\r\nx\r\n+12 >\r\n"
                        "23456\r\nx\r\nGamma - Delta\r\nH\r\n2,10\r\nD 3,00\r\nV 3,50\r\nx\r\n+7 >"));
    form.Command2->click();
    // Two blocks of three rows each and the header give 7.
    EXPECT_EQ(form.OfferRowCount, 7);
    const char* odds[] = {"1.85", "3.40", "4.20", "2.10", "3.00", "3.50"};
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(form.Grid1->TextMatrix(r, 3), odds[r - 1]);
        // The first block has group 01 and the second 02, three table rows each, so Convert
        // selects group 3.
        EXPECT_EQ(form.Grid1->TextMatrix(r, 4), r <= 3 ? "01" : "02");
    }
    EXPECT_EQ(form.Grid1->TextMatrix(5, 2), "D");
    EXPECT_EQ(selectedGroup(), 3);

    // The next import needs the confirmation again.
    load(QStringLiteral("34567 H x 1,50"));
    expectOneMessage(QStringLiteral("Betöltés esetén kérem jelölje be a *Vágólap megerősítése!* elemet!"),
                     vplat::MsgIcon::Information);
    // The refused import comes back before its reset, otherwise the count would be 0.
    EXPECT_EQ(form.OfferRowCount, 7);
}

// --- Odds and result marks -----------------------------------------------------

TEST_F(OfferWindow, OddsClicksToggleTheMark) {
    convert({"12345 H Alfa  2,1*01", "12346 H Béta nincs*01", "12347 H Gamma 3,00*01"});
    ASSERT_EQ(form.OfferRowCount, 4);
    EXPECT_EQ(form.Grid1->TextMatrix(1, 3), "2.1");

    form.Grid1->ClickCell(1, 3);
    EXPECT_TRUE(oddsPicture(1));
    EXPECT_EQ(form.OddsMark[1], 1);
    EXPECT_EQ(form.MarkedCount, 1);
    EXPECT_EQ(form.Label2->text(), " 1");
    // Marking leaves the text as it was. Taking the mark off writes the value back with two
    // decimals, which is why "2.1" becomes "2.10" below.
    EXPECT_EQ(form.Grid1->TextMatrix(1, 3), "2.1");

    form.Grid1->ClickCell(1, 3);
    EXPECT_FALSE(oddsPicture(1));
    EXPECT_EQ(form.OddsMark[1], 0);
    EXPECT_EQ(form.Label2->text(), " 0");
    EXPECT_EQ(form.Grid1->TextMatrix(1, 3), "2.10");

    // A row without odds cannot be marked by a click.
    form.Grid1->ClickCell(2, 3);
    // "nincs" has the value 0, and a click in odds mode does not mark such a row.
    EXPECT_FALSE(oddsPicture(2));
    EXPECT_EQ(form.OddsMark[2], 0);
    EXPECT_EQ(form.Label2->text(), " 0");

    // Other columns and the header row change nothing.
    form.Grid1->ClickCell(3, 2);
    form.Grid1->ClickCell(3, 4);
    form.Grid1->ClickCell(0, 3);
    EXPECT_EQ(form.MarkedCount, 0);
    EXPECT_FALSE(oddsPicture(1));
    EXPECT_FALSE(oddsPicture(3));
}

TEST_F(OfferWindow, XMarksEveryRow) {
    QStringList rows = OfferRows(12);
    // List index 4 becomes table row 5, as the table counts from 1 below its header.
    rows[4] = QStringLiteral("10004 H Csapat nincs*01");
    convert(rows);
    form.Command33->click();
    EXPECT_EQ(form.Label2->text(), " 12");
    EXPECT_EQ(form.MarkedCount, 12);
    for (int r = 1; r <= 12; ++r) {
        EXPECT_TRUE(oddsPicture(r)) << r;
        // "X" marks the row without odds as well, although a click could not. Its text stays
        // "nincs" until a click takes the mark off and writes its value, 0.00.
        EXPECT_EQ(form.OddsMark[size_t(r)], 1) << r;
    }
    EXPECT_EQ(form.OddsMark[13], 0);
    EXPECT_EQ(form.Grid1->TextMatrix(5, 3), "nincs");

    form.Grid1->ClickCell(3, 3);
    EXPECT_EQ(form.Label2->text(), " 11");
    // The row without odds loses its mark too, and shows 0.00.
    form.Grid1->ClickCell(5, 3);
    EXPECT_EQ(form.Label2->text(), " 10");
    EXPECT_EQ(form.Grid1->TextMatrix(5, 3), "0.00");
    EXPECT_FALSE(oddsPicture(5));
}

TEST_F(OfferWindow, ResultClicksCountInTheirLabel) {
    convert(OfferRows(4));
    // Emptied by hand after Convert, because an offer row would hardly give an empty odds cell.
    form.Grid1->SetTextMatrix(4, 3, QString());
    // From here a click on an odds cell sets a result mark, counted in Label9 without the leading
    // blank that Label2 has.
    form.Option1[1]->click();
    form.Grid1->ClickCell(1, 3);
    EXPECT_TRUE(oddsPicture(1));
    EXPECT_EQ(form.ResultMark[1], 1);
    EXPECT_EQ(form.Label9->text(), "1");
    form.Grid1->ClickCell(2, 3);
    EXPECT_EQ(form.Label9->text(), "2");
    form.Grid1->ClickCell(1, 3);
    EXPECT_FALSE(oddsPicture(1));
    EXPECT_EQ(form.ResultMark[1], 0);
    EXPECT_EQ(form.Label9->text(), "1");
    // An empty odds cell takes no result mark.
    form.Grid1->ClickCell(4, 3);
    EXPECT_EQ(form.ResultMark[4], 0);
    EXPECT_EQ(form.Label9->text(), "1");
    // Result clicks leave the odds marks and the text alone.
    EXPECT_EQ(form.MarkedCount, 0);
    EXPECT_TRUE(form.Label2->text().isEmpty());
    EXPECT_EQ(form.Grid1->TextMatrix(2, 3), "1.60");
}

// A mark picture that is missing, or too big to show (5000 x 5000 pixels,
// far more than a picture file may take: not even decoded), marks without a
// picture: the marks and counts change as if it had shown. A result mark
// without a picture follows its flag.
TEST_F(OfferWindow, MarksWithoutAMarkPictureThatIsMissingOrTooBig) {
    const struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
    } cases[] = {
        {"missing", [](const QString& path) { return QFile::remove(path); }},
        {"5000 x 5000 pixels", [](const QString& path) { return WritePicture(path, QSize(5000, 5000)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both mark pictures are replaced, as the test marks in odds mode and then in result mode.
        for (const char* name : {"XX.BMP", "xxz.bmp"}) ASSERT_TRUE(c.make(folder.file(QLatin1String(name))));
        // The pass before ended in result mode, so the odds mode has to be selected again.
        form.Option1[0]->click();
        convert(OfferRows(3));
        form.Grid1->ClickCell(1, 3);
        EXPECT_EQ(form.OddsMark[1], 1);
        EXPECT_EQ(form.Label2->text(), " 1");
        EXPECT_FALSE(oddsPicture(1));
        form.Command33->click();
        EXPECT_EQ(form.Label2->text(), " 3");
        for (int r = 1; r <= 3; ++r) EXPECT_FALSE(oddsPicture(r)) << r;

        form.Option1[1]->click();
        form.Grid1->ClickCell(1, 3);
        EXPECT_EQ(form.ResultMark[1], 1);
        EXPECT_EQ(form.Label9->text(), "1");
        EXPECT_FALSE(oddsPicture(1));
        form.Grid1->ClickCell(1, 3);
        // The second click must take the mark off by its flag. If it looked for a picture in the
        // cell it would find none and mark the row again.
        EXPECT_EQ(form.ResultMark[1], 0);
        EXPECT_EQ(form.Label9->text(), "0");
    }
}

// The marked cells show one picture, read from the file once it changed and
// not copied for each cell (a big picture took memory for every cell).
TEST_F(OfferWindow, MarkedCellsShareTheirPicture) {
    convert(OfferRows(4));
    for (int r = 1; r <= 3; ++r) form.Grid1->ClickCell(r, 3);
    const QPixmap first = form.Grid1->CellPicture(1, 3);
    ASSERT_FALSE(first.isNull());
    // Pixmaps with the same cache key share their data, so equal keys show that the cells hold one
    // picture and not equal copies.
    EXPECT_EQ(form.Grid1->CellPicture(2, 3).cacheKey(), first.cacheKey());
    EXPECT_EQ(form.Grid1->CellPicture(3, 3).cacheKey(), first.cacheKey());
    // "X" reads the same file as "xx.bmp".
    form.Command33->click();
    EXPECT_EQ(form.Grid1->CellPicture(4, 3).cacheKey(), first.cacheKey());

    // Another picture in the file: the next mark shows it.
    ASSERT_TRUE(WritePicture(folder.file(QStringLiteral("XX.BMP")), QSize(12, 7)));
    // The first click takes the mark off and the second sets it again, which is when the changed
    // file is read. Cells marked earlier keep the picture they have.
    form.Grid1->ClickCell(1, 3);
    form.Grid1->ClickCell(1, 3);
    EXPECT_EQ(form.Grid1->CellPicture(1, 3).size(), QSize(12, 7));
    EXPECT_EQ(form.Grid1->CellPicture(2, 3).cacheKey(), first.cacheKey());
}

TEST_F(OfferWindow, SwitchingTheModeClearsEveryMark) {
    convert(OfferRows(5));
    form.Grid1->ClickCell(1, 3);
    form.Grid1->ClickCell(2, 3);
    form.Option1[1]->click();
    expectMarksCleared();
    EXPECT_TRUE(form.Option1[1]->isChecked());

    form.Grid1->ClickCell(3, 3);
    EXPECT_EQ(form.Label9->text(), "1");
    form.Option1[0]->click();
    expectMarksCleared();

    // "X" in result mode: back to odds mode, every row odds-marked, no result mark.
    form.Option1[1]->click();
    // One result mark is set first, to see that "X" removes it when it returns to odds mode and
    // does not leave it beside the odds marks.
    form.Grid1->ClickCell(4, 3);
    form.Command33->click();
    EXPECT_TRUE(form.Option1[0]->isChecked());
    EXPECT_EQ(form.ResultMark[4], 0);
    EXPECT_TRUE(form.Label9->text().isEmpty());
    EXPECT_EQ(form.Label2->text(), " 5");
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(form.OddsMark[size_t(r)], 1);
}

TEST_F(OfferWindow, ClickOnTheSelectedModeButtonClearsEveryMark) {
    struct Case {
        const char* what;
        int mode;                      // the button selected, and clicked again
        std::function<void(QRadioButton*)> click;
    };
    const auto mouse = [](QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, ClickPoint(b)); };
    const std::vector<Case> cases = {
        {"odds mode, mouse", 0, mouse},
        {"result mode, mouse", 1, mouse},
        {"odds mode, space bar", 0,
         [](QRadioButton* b) {
             b->setFocus();
             QTest::keyClick(b, Qt::Key_Space);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        convert(OfferRows(5));
        QRadioButton* button = form.Option1[size_t(c.mode)];
        button->click();
        ASSERT_TRUE(button->isChecked());
        form.Grid1->ClickCell(2, 3);
        form.Grid1->ClickCell(4, 3);
        // The two modes count in different places: odds marks in MarkedCount, result marks in the
        // text of Label9.
        ASSERT_EQ(c.mode == 0 ? form.MarkedCount : int(Val(form.Label9->text())), 2);
        ASSERT_TRUE(oddsPicture(2));

        int clicks = 0;
        // Counting the signal shows that the click reached the button exactly once. A click beside
        // its caption would otherwise look like a button that does nothing.
        const auto counted = QObject::connect(button, &QRadioButton::clicked, [&] { ++clicks; });
        c.click(button);
        QCoreApplication::processEvents();
        // The handler refers to the local counter, which ends with this pass while the button
        // lives on.
        QObject::disconnect(counted);
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(button->isChecked());
        expectMarksCleared();
        EXPECT_FALSE(oddsPicture(2));
        EXPECT_FALSE(oddsPicture(4));
        // The mode stays: the next click on an odds cell marks in it.
        form.Grid1->ClickCell(3, 3);
        EXPECT_EQ(c.mode == 0 ? form.OddsMark[3] : form.ResultMark[3], 1);
        EXPECT_IDLE(c.what);
    }
}

TEST_F(OfferWindow, PressOnTheSelectedModeButtonReleasedElsewhereChangesNothing) {
    convert(OfferRows(5));
    form.Grid1->ClickCell(2, 3);
    QRadioButton* odds = form.Option1[0];
    ASSERT_TRUE(odds->isChecked());
    QTest::mousePress(odds, Qt::LeftButton, {}, ClickPoint(odds));
    // The point lies outside the button, whose own coordinates start at 0,0. A release there
    // completes no click, so the marks must stay.
    QTest::mouseMove(odds, QPoint(-50, -50));
    QTest::mouseRelease(odds, Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_EQ(form.MarkedCount, 1);
    EXPECT_TRUE(oddsPicture(2));
    // A click on the other button switches the mode once, as before.
    QRadioButton* result = form.Option1[1];
    QTest::mouseClick(result, Qt::LeftButton, {}, ClickPoint(result));
    EXPECT_TRUE(result->isChecked());
    expectMarksCleared();
    form.Grid1->ClickCell(3, 3);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("1"));
}

TEST_F(OfferWindow, ClearingKeepsTheModeAndTheTexts) {
    convert(OfferRows(3));
    form.Command33->click();
    form.Command9->click();
    expectMarksCleared();
    EXPECT_TRUE(form.Option1[0]->isChecked());
    // Taking marks off with Command9 leaves the odds texts alone; row 2 of OfferRows has 1.60.
    EXPECT_EQ(form.Grid1->TextMatrix(2, 3), "1.60");

    form.Option1[1]->click();
    form.Grid1->ClickCell(2, 3);
    form.Command9->click();
    expectMarksCleared();
    EXPECT_TRUE(form.Option1[1]->isChecked());
}

TEST_F(OfferWindow, MarkingBeforeTheFirstConvert) {
    // setChecked selects the result mode without the clicked signal that a real click sends.
    form.Option1[1]->setChecked(true);
    // Made-up texts show that the labels are really emptied, even when there is no row to mark.
    form.Label2->setText(QStringLiteral("x"));
    form.Label9->setText(QStringLiteral("y"));
    form.Command33->click();
    EXPECT_TRUE(form.Option1[0]->isChecked());
    EXPECT_EQ(form.MarkedCount, 0);
    EXPECT_TRUE(form.Label2->text().isEmpty());
    EXPECT_FALSE(oddsPicture(1));

    form.Label2->setText(QStringLiteral("x"));
    form.Command9->click();
    EXPECT_TRUE(form.Label2->text().isEmpty());
    EXPECT_TRUE(form.Label9->text().isEmpty());
}

TEST_F(OfferWindow, EveryTableRebuildEndsWithoutMarks) {
    convert(OfferRows(4));
    form.Command33->click();
    form.Command2->click();
    expectMarksCleared();

    form.Option1[1]->click();
    form.Grid1->ClickCell(2, 3);
    // Convert has unticked the box, and without it the append would be refused and the table kept.
    form.Check3->setChecked(true);
    append(QStringLiteral("20000 H Uj 1,70"));
    expectMarksCleared();
    // An import empties the table, so there is no row a click could mark until Convert builds it
    // again.
    EXPECT_EQ(form.OfferRowCount, 0);
    // Until the next Convert nothing can be marked.
    form.Option1[0]->click();
    form.Grid1->ClickCell(1, 3);
    EXPECT_EQ(form.MarkedCount, 0);
}

TEST_F(OfferWindow, WholeRowClickFindsTheOfferRow) {
    QStringList rows;
    for (int i = 0; i < 120; ++i) rows << QStringLiteral("%1 H Csapat 1,50*01").arg(10000 + i);
    // This row stays in the list but gets no table row. Before it, table row n is list index n -
    // 1; after it the two numbers are equal, so table row 61 shows the id 10061.
    rows[60] = QStringLiteral("   Not an offer row");
    rows[70] = QStringLiteral("10060 D Again 3,00*01");
    // Id 10019 is now at list indexes 19 and 100 with the same outcome but different names and
    // odds. A click on table row 100 finds index 19, so name and odds take no part in the search.
    rows[100] = QStringLiteral("10019 H Twice 2,00*01");
    convert(rows);
    form.List5->SetTopIndex(0);
    form.Grid1->ClickCell(3, 3);  // an odds mark to see it kept
    form.SSTab1->SetTab(1);

    // Offer row 60 got no table row, so table row 70 is offer row 70.
    ASSERT_EQ(form.Grid1->TextMatrix(61, 1), "10061");
    form.Grid1->ClickCell(70, 0);
    EXPECT_EQ(form.Grid1->TextMatrix(70, 2), "D");
    EXPECT_EQ(form.List5->TopIndex(), 70);
    EXPECT_EQ(form.SSTab1->Tab(), 0);
    EXPECT_EQ(form.List5->ListIndex(), -1);  // shown, not selected
    EXPECT_EQ(form.MarkedCount, 1);
    EXPECT_TRUE(oddsPicture(3));

    // The first matching offer row counts.
    form.List5->SetTopIndex(0);
    form.Grid1->ClickCell(100, 0);
    EXPECT_EQ(form.List5->TopIndex(), 19);

    // No match: only the offer page comes to the front.
    form.List5->SetTopIndex(5);
    form.SSTab1->SetTab(1);
    // Table row 41 was made from list index 40. Changing that list row after Convert leaves the
    // table with an id that the list no longer has.
    form.List5->SetList(40, QStringLiteral("renamed"));
    form.Grid1->ClickCell(41, 0);
    EXPECT_EQ(form.List5->TopIndex(), 5);
    EXPECT_EQ(form.SSTab1->Tab(), 0);
}

// --- Speed -----------------------------------------------------------------------

TEST_F(OfferWindow, LargeImportAndFullConvertAreQuick) {
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << QStringLiteral("%1 H Hazai csapat - Vendég csapat  %2,%3")
                     .arg(10000 + i % 90000)
                     .arg(1 + i % 9)
                     .arg(i % 100, 2, 10, QLatin1Char('0'));
    const QString single = lines.join(QStringLiteral("\r\n"));
    QStringList blocks;
    // 20000 / 9 is 2222 in whole numbers, so there are 2222 complete blocks, 19998 lines and 6666
    // rows in the end.
    for (int i = 0; i < 20000 / 9; ++i)
        blocks << QString::number(10000 + i) << QStringLiteral("x") << QStringLiteral("Alfa - Béta")
               << QStringLiteral("H") << QStringLiteral("1,85") << QStringLiteral("D 3,40")
               << QStringLiteral("V 4,20") << QStringLiteral("x") << QStringLiteral("+12 >");
    const QString nine = blocks.join(QStringLiteral("\r\n"));

    QElapsedTimer t;
    // The clipboard is filled before the clock starts, so the time covers the import alone.
    vplat::SetClipboardText(single);
    t.start();
    form.Command1->click();
    const qint64 singleMs = t.elapsed();
    // The number of rows is checked as well, because an import that stopped early would pass as a
    // quick one.
    ASSERT_EQ(form.List5->ListCount(), 20000);

    form.Check5->setChecked(true);
    vplat::SetClipboardText(nine);
    t.start();
    form.Command1->click();
    const qint64 nineMs = t.elapsed();
    ASSERT_EQ(form.List5->ListCount(), 3 * (20000 / 9));

    // A full table without a row too many, so that no message box falls into the measured time.
    setOffer(OfferRows(1000));
    t.start();
    form.Command2->click();
    const qint64 convertMs = t.elapsed();
    ASSERT_EQ(form.OfferRowCount, 1001);

    t.start();
    form.Command33->click();
    form.Command9->click();
    const qint64 marksMs = t.elapsed();

    std::cout << "[ timing   ] import of 20000 single-outcome lines: " << singleMs
              << " ms; nine-line import of 19998 lines: " << nineMs << " ms; Convert of 1000 rows: " << convertMs
              << " ms; X and clear on 1000 rows: " << marksMs << " ms\n";
    EXPECT_LT(singleMs, vtest::TimeLimitMs(1000));
    EXPECT_LT(nineMs, vtest::TimeLimitMs(1000));
    EXPECT_LT(convertMs, vtest::TimeLimitMs(1000));
    EXPECT_LT(marksMs, vtest::TimeLimitMs(1000));
}

}  // namespace
