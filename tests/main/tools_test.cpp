// The main window's offer tools as the user drives them: deleting an offer
// row and finding its event in the offer table, the offer editor, saving and
// reloading the offer list, starting the other programs, the help text and
// the odds statistics window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include "main/form1.h"
#include "main/keys/form3.h"
#include "main/offer/form2.h"
#include "main/offer/helptext.h"
#include "platform/filedialog.h"
#include "common/filesizes.h"
#include "common/textfile.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/tabcontrol.h"
#include "tests/support/hugefile.h"
#include "tests/support/idle.h"
#include "tests/support/mainwindowtest.h"
#include "tests/support/savefault.h"
#include "tests/support/timing.h"

using vplat::MsgBoxScript::shown;

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = QStringLiteral("Morvik-Soft/2018");
const QString kFixedFile = QStringLiteral("varmolaweb.txt");
const QString kNotice = QStringLiteral("A program most icon állapotban a TÁLCÁRA kerül !");

class Tools : public MainWindowTest {
protected:
    void TearDown() override {
        vplat::SetStartProgramHandler({});
        MainWindowTest::TearDown();
    }

    void setOffer(const QStringList& rows) { form.List5->ReplaceItems(rows); }
    QStringList offer() const { return form.List5->Items(); }

    // The offer list becomes the offer table.
    void convert(const QStringList& rows) {
        setOffer(rows);
        form.Command2->click();
        ASSERT_EQ(form.OfferRowCount, rows.size() + 1);
    }
    // n offer rows of different events 10000 + i, odds 1.50, 1.60, ...
    static QStringList numberedRows(int n, int group = 1) {
        QStringList rows;
        for (int i = 0; i < n; ++i) {
            const QString odds = QString::number(1.5 + 0.1 * (i % 50), 'f', 2).replace(u'.', u',');
            rows << row(10000 + i, "H", odds.toLatin1().constData(), group);
        }
        return rows;
    }
    // The offer-table row of an event id, or -1.
    int tableRowOf(const QString& id) const {
        for (int r = 1; r < form.Grid1->Rows(); ++r)
            if (form.Grid1->TextMatrix(r, 1) == id) return r;
        return -1;
    }
    // The index of the checked ban-group option, or -1.
    int checkedOption() const {
        for (size_t i = 0; i < form.Option2.size(); ++i)
            if (form.Option2[i]->isChecked()) return int(i);
        return -1;
    }

    // A click of the user on an offer row.
    void clickOfferRow(int index) {
        form.SSTab1->SetTab(0);
        form.List5->SetTopIndex(index);
        QCoreApplication::processEvents();
        const QRect r = form.List5->visualRect(form.List5->model()->index(index, form.List5->modelColumn()));
        ASSERT_TRUE(form.List5->viewport()->rect().contains(r.center()));
        QTest::mouseClick(form.List5->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(form.List5->ListIndex(), index);
    }

    QString fixedFile() const { return folder.file(kFixedFile); }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    Form2* openEditor() {
        form.Command7->click();
        return form.editor();
    }
    Form3* openStatistics() {
        form.Command37->click();
        return form.statistics();
    }
    // A window closed by its own button is gone once its deferred deletion ran.
    template <class W>
    static bool goneAfterClose(const QPointer<W>& w) {
        return QTest::qWaitFor([&] { return w.isNull(); }, 3000);
    }

    // A key of type 2 from the first three rows of a converted offer.
    void buildKey() {
        for (int r : {1, 2, 3}) form.Grid1->ClickCell(r, 3);
        form.Command13->click();
        ASSERT_EQ(form.List3->ListCount(), 3);
    }

    void expectNotice() {
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, kNotice);
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Information);
        EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
        EXPECT_EQ(shown()[0].title, kTitle);
    }
};

// --- Offer rows ---------------------------------------------------------------------

TEST_F(Tools, SorTorolRemovesTheSelectedOfferRowAndCounts) {
    setOffer({"10000 H a  1,50*01", "10001 H b  1,60*01", "10002 H c  1,70*01"});
    form.List5->SetListIndex(1);
    form.Command3->click();
    EXPECT_EQ(offer(), (QStringList{"10000 H a  1,50*01", "10002 H c  1,70*01"}));
    EXPECT_EQ(form.Label1->text(), "2");

    // No selection: nothing removed, the count written all the same.
    form.List5->SetListIndex(-1);
    form.Label1->setText(QStringLiteral("x"));
    form.Command3->click();
    EXPECT_EQ(offer().size(), 2);
    EXPECT_EQ(form.Label1->text(), "2");

    // The last row, then an empty list.
    for (int left : {1, 0}) {
        form.List5->SetListIndex(left);
        form.Command3->click();
        EXPECT_EQ(offer().size(), left);
        EXPECT_EQ(form.Label1->text(), QString::number(left));
    }
    form.Command3->click();
    EXPECT_EQ(form.Label1->text(), "0");
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tools, SorTorolDoesNothingOnTheKeyPage) {
    setOffer({"10000 H a  1,50*01", "10001 H b  1,60*01"});
    form.List5->SetListIndex(0);
    form.SSTab1->SetTab(1);
    form.Label1->setText(QStringLiteral("x"));
    form.Command3->click();
    EXPECT_EQ(offer().size(), 2);
    EXPECT_EQ(form.Label1->text(), "x");
    EXPECT_EQ(form.SSTab1->Tab(), 1);
}

TEST_F(Tools, ClickOnAnOfferRowShowsItsEventInTheTable) {
    convert(numberedRows(80));
    for (int index : {40, 3, 72}) {
        SCOPED_TRACE(index);
        clickOfferRow(index);
        const int r = tableRowOf(QString::number(10000 + index));
        ASSERT_GT(r, 0);
        EXPECT_EQ(form.Grid1->SelStartRow(), r);
        EXPECT_EQ(form.Grid1->SelEndRow(), r);
        EXPECT_EQ(form.Grid1->SelStartCol(), 1);
        EXPECT_EQ(form.Grid1->SelEndCol(), 1);
        if (index == 40) {
            EXPECT_EQ(form.Grid1->TopRow(), r);
        }
        QCoreApplication::processEvents();
        // The row is in view.
        const QRect cell = form.Grid1->visualRect(form.Grid1->model()->index(r - 1, 0));
        EXPECT_TRUE(form.Grid1->viewport()->rect().intersects(cell)) << r;
    }
}

TEST_F(Tools, ClickOnAnOfferRowFindsTheEventsFirstRowOrNothing) {
    convert({row(12345, "H", "1,50", 1), row(12345, "D", "3,20", 1), row(23456, "V", "2,00", 2)});
    clickOfferRow(1);  // the draw of 12345: its event begins in row 1
    EXPECT_EQ(form.Grid1->SelStartRow(), 1);
    EXPECT_EQ(form.Grid1->SelEndRow(), 1);
    EXPECT_EQ(form.Grid1->SelStartCol(), 1);

    // A row added after Convert has no event in the table: the selection stays.
    form.Grid1->Select(3, 2, 3, 3);
    form.List5->AddItem(QStringLiteral("99999 H Új sor  1,20*03"));
    clickOfferRow(3);
    EXPECT_EQ(form.Grid1->SelStartRow(), 3);
    EXPECT_EQ(form.Grid1->SelStartCol(), 2);
    EXPECT_EQ(form.Grid1->SelEndCol(), 3);
    EXPECT_TRUE(shown().empty());
}

// --- The offer editor ---------------------------------------------------------------

TEST_F(Tools, SzerkesztesOpensTheEditorWithTheOfferListAsText) {
    setOffer({"  12345 H Alfa 1,85*01 ", "", "Ügyfélszolgálat", "SORSZÁM Esemény", "   ", "23456 V Béta 2,40*02",
              "Minimális tét 200 Ft"});
    EXPECT_EQ(form.editor(), nullptr);
    Form2* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isWindow());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Tipplista szerkesztése."));
    EXPECT_TRUE(editor->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(editor->Command1->text(), QStringLiteral("Kész"));
    EXPECT_EQ(editor->Command2->text(), QStringLiteral("Mégsem"));
    EXPECT_EQ(editor->Text1->toPlainText(), QStringLiteral("12345 H Alfa 1,85*01\n23456 V Béta 2,40*02\n"));

    // The user edits; the offer list changes meanwhile; a second press brings
    // the same window with the user's text.
    editor->Text1->setPlainText(QStringLiteral("edited"));
    setOffer({"34567 D x 3,10*03"});
    EXPECT_EQ(openEditor(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Text1->toPlainText(), QStringLiteral("edited"));
    EXPECT_TRUE(shown().empty());

    // Closed and opened again: a new window with the list as it is now.
    const QPointer<Form2> first(editor);
    editor->Command2->click();
    ASSERT_TRUE(goneAfterClose(first));
    EXPECT_EQ(form.editor(), nullptr);
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Text1->toPlainText(), QStringLiteral("34567 D x 3,10*03\n"));
    editor->Command2->click();
}

TEST_F(Tools, KeszWritesTheEditedRowsBack) {
    setOffer({"10000 H a  1,50*01"});
    form.Option2[3]->setChecked(true);
    Form2* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const QPointer<Form2> watched(editor);
    // A B line, tabs, padding, an empty line, and a last line without a line end.
    editor->Text1->setPlainText(
        QStringLiteral("  12345 H Alfa 1,85*03 \nB\n\t23456\tV Béta 2,40*05\n\n   \n34567 D x 3,10*07"));
    editor->Command1->click();
    EXPECT_EQ(offer(), (QStringList{"12345 H Alfa 1,85*03", "B", "23456 V Béta 2,40*05", "34567 D x 3,10*07"}));
    EXPECT_EQ(form.Label1->text(), "4");
    // The option after the last row's group 07: the eighth.
    EXPECT_EQ(checkedOption(), 7);
    EXPECT_EQ(form.Option2[7]->text(), "8");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(goneAfterClose(watched));
    EXPECT_EQ(form.editor(), nullptr);
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tools, RowsWithNoBreakSpacesComeBackFromTheEditorUnchanged) {
    const QStringList rows = {u"12345 H Alfa\u00A0Beta  1,85*01"_s, u"23456 H Gamma  2,00*02\u00A0"_s,
                              u"\u00A034567 D Delta  3,10*03"_s};
    setOffer(rows);
    Form2* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    // The text box holds the no-break spaces themselves.
    const QString boxText = editor->Text1->document()->toRawText();
    EXPECT_EQ(boxText.count(QChar::Nbsp), 3) << boxText.toStdString();
    // The user types a row with a no-break space of its own at the end.
    editor->Text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->Text1, u"45678 V Epszilon\u00A0 1,20*04"_s);
    editor->Command1->click();
    EXPECT_EQ(offer(), rows + QStringList{u"45678 V Epszilon\u00A0 1,20*04"_s});
    EXPECT_EQ(form.Label1->text(), "4");

    // Saved, each no-break space is the byte 0xA0 of the offer file.
    form.Command4->click();
    EXPECT_EQ(bytesOf(fixedFile()), QByteArray("12345 H Alfa\xA0" "Beta  1,85*01\r\n"
                                               "23456 H Gamma  2,00*02\xA0\r\n"
                                               "\xA0" "34567 D Delta  3,10*03\r\n"
                                               "45678 V Epszilon\xA0 1,20*04\r\n"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tools, KeszWithATypedLastRowOfGroupTwentyKeepsTheOption) {
    setOffer({"10000 H a  1,50*01", "10001 H b  1,60*02"});
    form.Option2[3]->setChecked(true);
    Form2* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->Text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->Text1, QStringLiteral("  45678 H y  1,20*20"));
    editor->Command1->click();
    EXPECT_EQ(offer(), (QStringList{"10000 H a  1,50*01", "10001 H b  1,60*02", "45678 H y  1,20*20"}));
    EXPECT_EQ(form.Label1->text(), "3");
    EXPECT_EQ(checkedOption(), 3);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(Tools, KeszWithAnEmptyTextEmptiesTheListAndCloses) {
    setOffer({"10000 H a  1,50*01", "10001 H b  1,60*02"});
    form.Label1->setText(QStringLiteral("2"));
    form.Option2[3]->setChecked(true);
    Form2* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const QPointer<Form2> watched(editor);
    editor->Text1->clear();
    editor->Command1->click();
    EXPECT_TRUE(offer().isEmpty());
    EXPECT_EQ(form.Label1->text(), "0");
    EXPECT_EQ(checkedOption(), 3);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(goneAfterClose(watched));
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tools, KeszWithBlanksAndLineEndsOnlyEmptiesTheListAndStaysOpen) {
    setOffer({"10000 H a  1,50*01", "10001 H b  1,60*02"});
    form.Label1->setText(QStringLiteral("2"));
    Form2* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->Text1->setPlainText(QStringLiteral("  \n\t\n\n "));
    editor->Command1->click();
    EXPECT_TRUE(offer().isEmpty());
    EXPECT_EQ(form.Label1->text(), "0");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(form.editor(), editor);
    editor->Command2->click();
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(Tools, MegsemChangesNothing) {
    const QStringList rows = {"10000 H a  1,50*01", "", "10001 H b  1,60*02"};
    setOffer(rows);
    form.Label1->setText(QStringLiteral("3"));
    form.Option2[3]->setChecked(true);
    Form2* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const QPointer<Form2> watched(editor);
    editor->Text1->setPlainText(QStringLiteral("12345 H Alfa 1,85*07"));
    editor->Command2->click();
    EXPECT_EQ(offer(), rows);
    EXPECT_EQ(form.Label1->text(), "3");
    EXPECT_EQ(checkedOption(), 3);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(goneAfterClose(watched));
    EXPECT_TRUE(shown().empty());
}

// --- Saving and reloading the offer list ----------------------------------------------

TEST_F(Tools, MentesWritesTheFixedFileInCodePage1250) {
    setOffer({"12345 H Újpest – Győri ETO  1,85*01", "", "   ", "23456 V Béta  2,40*02", ""});
    form.SSTab1->SetTab(1);
    form.Command4->click();
    EXPECT_EQ(form.SSTab1->Tab(), 0);
    EXPECT_EQ(bytesOf(fixedFile()), QByteArray("12345 H \xDAjpest \x96 Gy\xF5ri ETO  1,85*01\r\n"
                                               "   \r\n"
                                               "23456 V B\xE9ta  2,40*02\r\n"));
    // The offer list itself keeps its empty rows.
    EXPECT_EQ(offer().size(), 5);
    EXPECT_TRUE(vplat::FileDialogScript::shown().empty());
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tools, MentesOfAnEmptyListLeavesTheFileAndShowsTheOfferPage) {
    writeBytes(fixedFile(), "10000 H a  1,50*01\r\n");
    form.SSTab1->SetTab(1);
    form.Command4->click();
    EXPECT_EQ(form.SSTab1->Tab(), 0);
    EXPECT_EQ(bytesOf(fixedFile()), QByteArray("10000 H a  1,50*01\r\n"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tools, MentesReplacesAReadOnlyFile) {
    writeBytes(fixedFile(), "old\r\n");
    ASSERT_TRUE(QFile::setPermissions(fixedFile(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    setOffer({"10000 H a  1,50*01"});
    form.Command4->click();
    EXPECT_EQ(bytesOf(fixedFile()), QByteArray("10000 H a  1,50*01\r\n"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tools, FailedMentesKeepsTheOldFileAndSaysSo) {
    const QByteArray old("10000 H a  1,50*01\r\n");
    writeBytes(fixedFile(), old);
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    setOffer(numberedRows(20));
    for (const SaveFault fault : kSaveFaults) {
        SCOPED_TRACE(Describe(fault));
        vplat::MsgBoxScript::clear();
        {
            FailingSaves failing(fault, 64);
            ASSERT_TRUE(failing.ok());
            form.Command4->click();
            EXPECT_TRUE(failing.hit());
        }
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text,
                  QStringLiteral("A fogadási ajánlat mentése nem sikerült!") + QChar(13) + vplat::AppPath() + "/" + kFixedFile);
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
        EXPECT_EQ(shown()[0].title, kTitle);
        EXPECT_EQ(bytesOf(fixedFile()), old);
        // No half-written file is left behind.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(offer().size(), 20);
    }
}

// A pasted offer whose file would hold more than "Vissza tölt" reads is not
// saved: "Mentés" says that the save failed and the old file stays. An offer
// whose file fits to the byte is saved and comes back whole.
TEST_F(Tools, MentesSavesNoOfferTooBigToComeBack) {
    // 4096 pasted lines of 1019 characters: each saved row takes 1024 bytes
    // with its group and CR LF, so the file is exactly as big as an offer
    // file may be; one character more and it is too big.
    constexpr int kRows = 4096;
    constexpr int kLine = 1019;
    ASSERT_EQ(qsizetype(kRows) * (kLine + 5), filesize::kOffer);
    const QString line = QStringLiteral("12345 H ") + QString(kLine - 13, u'ő') + QStringLiteral(" 1,85");
    ASSERT_EQ(line.size(), kLine);
    const QByteArray old("10000 H a  1,50*01\r\n");
    struct Case {
        const char* what;
        QString last;  // the last pasted line
        bool saved;
    } cases[] = {
        {"a file of the bound", line, true},
        {"a byte more", line + u'x', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(fixedFile(), old);
        const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QString pasted = (line + QStringLiteral("\r\n")).repeated(kRows - 1) + c.last + QStringLiteral("\r\n");
        form.List5->Clear();
        vplat::SetClipboardText(pasted);
        pasted.clear();
        form.Command1->click();
        ASSERT_TRUE(shown().empty());
        const QStringList rows = offer();
        ASSERT_EQ(rows.size(), kRows);
        ASSERT_EQ(rows.back(), c.last + QStringLiteral("*01"));

        form.Command4->click();
        if (c.saved) {
            EXPECT_TRUE(shown().empty());
            EXPECT_EQ(QFileInfo(fixedFile()).size(), filesize::kOffer);
            form.List5->Clear();
            form.Command20->click();
            EXPECT_EQ(offer(), rows);
        } else {
            ASSERT_EQ(shown().size(), 1u);
            EXPECT_EQ(shown()[0].text, QStringLiteral("A fogadási ajánlat mentése nem sikerült!") + QChar(13) +
                                           vplat::AppPath() + "/" + kFixedFile);
            EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
            EXPECT_EQ(bytesOf(fixedFile()), old);
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
            EXPECT_EQ(offer(), rows);
        }
        vplat::MsgBoxScript::clear();
    }
}

TEST_F(Tools, WithFileNameChoiceBothDialogsProposeFogadasTxt) {
    const QString chosen = folder.file(QStringLiteral("mine.txt"));
    form.Check2->setChecked(true);
    setOffer({"12345 H Győr  1,85*01", "", "23456 V Pécs  2,40*04"});

    auto expectDialog = [&](const vplat::ShownDialog& d, bool save) {
        EXPECT_EQ(d.save, save);
        EXPECT_EQ(d.initDir, vplat::AppPath());
        EXPECT_EQ(d.fileName, QStringLiteral("fogadas.txt"));
        EXPECT_EQ(d.filter, QStringLiteral("Minden(*.*)|*.*|Text(*.txt)|*.txt"));
        EXPECT_EQ(d.filterIndex, 1);
        EXPECT_EQ(d.defaultExt, QStringLiteral("txt"));
        EXPECT_TRUE(d.overwritePrompt);
    };

    // Cancelled: nothing written anywhere.
    form.Command4->click();
    ASSERT_EQ(vplat::FileDialogScript::shown().size(), 1u);
    expectDialog(vplat::FileDialogScript::shown()[0], true);
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_FALSE(QFile::exists(fixedFile()));

    vplat::FileDialogScript::setNextFile(chosen);
    form.Command4->click();
    ASSERT_EQ(vplat::FileDialogScript::shown().size(), 2u);
    expectDialog(vplat::FileDialogScript::shown()[1], true);
    EXPECT_EQ(bytesOf(chosen), QByteArray("12345 H Gy\xF5r  1,85*01\r\n23456 V P\xE9" "cs  2,40*04\r\n"));
    EXPECT_FALSE(QFile::exists(fixedFile()));

    // Opening: cancelled changes nothing, then the chosen file comes back.
    setOffer({"99999 H x  1,10*01"});
    form.Command20->click();
    ASSERT_EQ(vplat::FileDialogScript::shown().size(), 3u);
    expectDialog(vplat::FileDialogScript::shown()[2], false);
    EXPECT_EQ(offer(), QStringList{"99999 H x  1,10*01"});

    vplat::FileDialogScript::setNextFile(chosen);
    form.Command20->click();
    ASSERT_EQ(vplat::FileDialogScript::shown().size(), 4u);
    expectDialog(vplat::FileDialogScript::shown()[3], false);
    EXPECT_EQ(offer(), (QStringList{"12345 H Győr  1,85*01", "23456 V Pécs  2,40*04"}));
    EXPECT_EQ(form.Label1->text(), "2");
    EXPECT_EQ(checkedOption(), 4);
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tools, VisszaToltBringsTheSavedListBackAndResetsTheRest) {
    const QStringList rows = {
        QStringLiteral("10001 H Újpest – Győri ETO  1,50*01"), QStringLiteral("10002 D Döntetlen  3,20*02"),
        QStringLiteral("10003 V Szőke Ödön  2,00*03"),         QStringLiteral("10004 H Árvíztűrő  1,80*04"),
        QStringLiteral("10005 V Tükörfúrógép  2,60*05"),
    };
    convert(rows);
    // A fixed pick, odds marks, a key, the result-page labels.
    form.Grid1->ClickCell(5, 0);
    form.Command22->click();
    ASSERT_EQ(form.FixCount, 1);
    ASSERT_FALSE(form.Grid2->TextMatrix(1, 1).isEmpty());
    buildKey();
    ASSERT_GT(form.MarkedCount, 0);
    form.Label2->setText(QStringLiteral(" 3"));
    form.Label3->setText(QStringLiteral("12.5"));
    form.Label9->setText(QStringLiteral("1"));
    form.Label11->setText(QStringLiteral("3"));
    form.List11->AddItem(QStringLiteral("won odds"));
    form.List12->AddItem(QStringLiteral("won row"));
    form.List5->AddItem(QString(), 1);  // an empty row, left out of the file
    const QStringList saved = {rows[0], rows[1], rows[2], rows[3]};
    ASSERT_EQ(offer().size(), 5);

    form.Command4->click();
    EXPECT_EQ(form.SSTab1->Tab(), 0);
    form.SSTab1->SetTab(1);
    form.Option2[0]->setChecked(true);
    form.Command2->setEnabled(false);
    form.Command7->setEnabled(false);

    form.Command20->click();
    EXPECT_EQ(offer(), saved);
    EXPECT_EQ(form.List4->Items(), saved);
    EXPECT_EQ(form.Label1->text(), "4");
    EXPECT_EQ(checkedOption(), 4);  // after the last row's group 04
    EXPECT_EQ(form.SSTab1->Tab(), 0);
    for (vplat::ListBox* l : {form.List1, form.List2, form.List3, form.List6, form.List7, form.List8, form.List9,
                              form.List10, form.List11, form.List12, form.List13})
        EXPECT_EQ(l->ListCount(), 0) << l->objectName().toStdString();
    for (QLabel* l : {form.Label2, form.Label3, form.Label9, form.Label10, form.Label11})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
    for (vplat::Grid* g : {form.Grid1, form.Grid2})
        for (int r = 1; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c) {
                ASSERT_TRUE(g->TextMatrix(r, c).isEmpty()) << g->objectName().toStdString() << " " << r << "," << c;
                ASSERT_FALSE(g->HasCellPicture(r, c)) << g->objectName().toStdString() << " " << r << "," << c;
            }
    EXPECT_EQ(form.FixCount, 0);
    EXPECT_EQ(form.OfferRowCount, 0);
    expectMarksCleared();
    EXPECT_TRUE(form.Command2->isEnabled());
    EXPECT_TRUE(form.Command7->isEnabled());

    // The snapshot of the last Convert went with the rest: "Fix visszavon"
    // has nothing to bring back.
    form.Command10->click();
    EXPECT_EQ(offer(), saved);
    EXPECT_EQ(form.Label1->text(), "4");
    EXPECT_EQ(form.OfferRowCount, 0);
    EXPECT_TRUE(form.Grid1->TextMatrix(1, 1).isEmpty());
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tools, VisszaToltReadsEveryLineAndSelectsTheNextGroup) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList rows;
        int option;  // checked afterwards (option 2 checked before)
    } cases[] = {
        {"group 19", "10000 H a  1,50*03\r\n10001 H b  1,60*19\r\n", {"10000 H a  1,50*03", "10001 H b  1,60*19"}, 19},
        {"group 07, lone LF and an empty line", "10000 H \xDAjpest  1,50*03\n\n10001 H b  1,60*07",
         {"10000 H Újpest  1,50*03", "", "10001 H b  1,60*07"}, 7},
        {"group 20", "10000 H a  1,50*20\r", {"10000 H a  1,50*20"}, 2},
        {"no group", "B\r\n", {"B"}, 0},
        {"empty file", "", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(fixedFile(), c.bytes);
        setOffer({"99999 H x  1,10*01"});
        form.Option2[2]->setChecked(true);
        form.Command20->click();
        EXPECT_EQ(offer(), c.rows);
        EXPECT_EQ(form.List4->Items(), c.rows);
        EXPECT_EQ(form.Label1->text(), QString::number(c.rows.size()));
        EXPECT_EQ(checkedOption(), c.option);
    }
    EXPECT_EQ(form.Option2[19]->text(), "20");
    EXPECT_TRUE(shown().empty());
}

// A list saved with "Mentés" comes back with "Vissza tölt" as it was, also
// when its first characters give the bytes of a byte-order mark in the code
// page.
TEST_F(Tools, VisszaToltBringsBackASavedListWhateverItsFirstCharacters) {
    const QStringList lists[] = {
        {QStringLiteral(u"ţ˙12345 H Győr – Pécs  1,85*01"), QStringLiteral(u"23456 V Béta  2,40*02")},
        {QStringLiteral(u"˙ţ12345 H Győr – Pécs  1,85*01"), QStringLiteral(u"23456 V Béta  2,40*02")},
        {QStringLiteral(u"ď»ż12345 H Győr – Pécs  1,85*01"), QStringLiteral(u"23456 V Béta  2,40*02")},
        // Bytes after the mark's that are well-formed UTF-8 too.
        {QStringLiteral(u"ď»ż12345 H Gyor - Pecs  1,85*01"), QStringLiteral(u"23456 V Beta  2,40*02")},
    };
    for (const QStringList& rows : lists) {
        SCOPED_TRACE(rows[0].toStdString());
        setOffer(rows);
        form.Command4->click();
        setOffer({QStringLiteral("99999 H x  1,00*09")});
        form.Command20->click();
        EXPECT_EQ(offer(), rows);
        EXPECT_EQ(form.Label1->text(), "2");
        EXPECT_TRUE(shown().empty());
    }
}

TEST_F(Tools, VisszaToltWithoutTheFileChangesNothing) {
    convert({row(10000, "H", "1,50", 1), row(10001, "H", "1,60", 2), row(10002, "H", "1,70", 3),
             row(10003, "H", "1,80", 4)});
    buildKey();
    form.Label1->setText(QStringLiteral("x"));
    const QStringList rows = offer();
    const KeyState key = keyState();
    const QString cell = form.Grid1->TextMatrix(2, 1);
    ASSERT_FALSE(QFile::exists(fixedFile()));
    const auto expectUnchanged = [&] {
        EXPECT_EQ(offer(), rows);
        expectSameKey(keyState(), key);
        EXPECT_EQ(form.Label1->text(), "x");
        EXPECT_EQ(form.Grid1->TextMatrix(2, 1), cell);
        EXPECT_EQ(form.OfferRowCount, 5);
        EXPECT_TRUE(shown().empty());
    };
    form.Command20->click();
    expectUnchanged();
    // A file far bigger than any offer cannot be read: nothing changes.
    ASSERT_TRUE(MakeHugeFile(fixedFile()));
    form.Command20->click();
    expectUnchanged();
}

// --- The other programs ---------------------------------------------------------------

TEST_F(Tools, EachButtonMinimisesAndStartsItsProgram) {
    QStringList started;
    vplat::SetStartProgramHandler([&](const QString& path) {
        started << path;
        return true;
    });
    struct Case {
        QPushButton* button;
        const char* program;
    } cases[] = {{form.Command39, "Zuzeze"}, {form.Command16, "Varprinto"}, {form.Command31, "Tizedes"}};
    EXPECT_EQ(form.Command39->text(), QStringLiteral("Szűrés"));
    EXPECT_EQ(form.Command16->text(), QStringLiteral("Nyomtatás"));
    EXPECT_EQ(form.Command31->text(), QStringLiteral("Tizedes"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        form.showNormal();
        QCoreApplication::processEvents();
        ASSERT_FALSE(form.windowState() & Qt::WindowMinimized);
        vplat::MsgBoxScript::clear();
        started.clear();
        // The notice comes first, over the window as it was.
        bool minimisedAtNotice = true;
        qsizetype startedAtNotice = -1;
        vplat::MsgBoxScript::setOnShow([&](const vplat::ShownMessage&) {
            minimisedAtNotice = form.windowState().testFlag(Qt::WindowMinimized);
            startedAtNotice = started.size();
        });
        c.button->click();
        expectNotice();
        EXPECT_FALSE(minimisedAtNotice);
        EXPECT_EQ(startedAtNotice, 0);
        EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
        EXPECT_TRUE(form.isMinimized());
        EXPECT_EQ(started, QStringList{vplat::AppPath() + "/" + QLatin1String(c.program)});
    }
    vplat::MsgBoxScript::clear();
    vplat::SetStartProgramHandler({});
}

TEST_F(Tools, AMissingProgramLeavesTheWindowMinimisedWithoutAMessage) {
    ASSERT_FALSE(QFile::exists(folder.file(QStringLiteral("Zuzeze"))));
    form.Command39->click();
    expectNotice();
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(form.isVisible());
}

// The process ids whose executable is this file.
QList<pid_t> ProcessesOf(const QString& executable) {
    QList<pid_t> out;
    const QByteArray wanted = QFileInfo(executable).canonicalFilePath().toLocal8Bit();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number) continue;
        char target[4096];
        const QByteArray link = QByteArray("/proc/") + entry.toLatin1() + "/exe";
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, int(n)) == wanted) out << pid;
    }
    return out;
}

// The parent of a process, or 0 when it is gone.
pid_t ParentOf(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields[1].toInt()) : 0;
}

TEST_F(Tools, SzuresStartsTheFilteringProgramOfTheProgramFolder) {
    const QString program = folder.file(QStringLiteral("Zuzeze"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARMOLA_PROGRAM_DIR "/Zuzeze"), program));
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    ASSERT_TRUE(ProcessesOf(program).isEmpty());

    form.Command39->click();
    expectNotice();
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);

    QList<pid_t> pids;
    const QDeadlineTimer deadline(10000);
    while (pids.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(20);
        pids = ProcessesOf(program);
    }
    // One copy started: a child the program forks of its own for a moment
    // (the message bus library does, to look for a bus) is no second copy.
    QList<pid_t> copies;
    for (const pid_t pid : pids)
        if (!pids.contains(ParentOf(pid))) copies << pid;
    EXPECT_EQ(copies.size(), 1);
    for (const pid_t pid : pids) ::kill(pid, SIGKILL);
    const QDeadlineTimer gone(10000);
    while (!ProcessesOf(program).isEmpty() && !gone.hasExpired()) QThread::msleep(20);
    EXPECT_TRUE(ProcessesOf(program).isEmpty());
}

// --- The help text ----------------------------------------------------------------------

TEST_F(Tools, HelpShowsTheTextFileLineByLine) {
    struct Case {
        const char* what;
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"final line end", "zevir.tes", "Els\xF5 sor\r\n\r\nM\xE1sodik sor\r\n",
         QStringLiteral("Első sor\r\n\r\nMásodik sor\r\n")},
        {"no final line end", "zevir.tes", "Els\xF5 sor\r\nM\xE1sodik sor", QStringLiteral("Első sor\r\nMásodik sor\r\n")},
        {"lone LF", "zevir.tes", "a\nb\n", QStringLiteral("a\r\nb\r\n")},
        {"name in capitals", "ZEVIR.TES", "Nagybet\xFB\r\n", QStringLiteral("Nagybetű\r\n")},
        {"empty file", "zevir.tes", "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(folder.file(QStringLiteral("zevir.tes")));
        QFile::remove(folder.file(QStringLiteral("ZEVIR.TES")));
        writeBytes(folder.file(QLatin1String(c.name)), c.bytes);
        vplat::MsgBoxScript::clear();
        form.Command38->click();
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, c.text);
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::None);
        EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
        EXPECT_EQ(shown()[0].title, kTitle);
    }
    vplat::MsgBoxScript::clear();
}

// A help file of any size: the box shows its beginning, whole lines as many
// as it has room for on the screen, and no more of the file is read than
// that takes.
TEST_F(Tools, HelpShowsTheBeginningOfAHelpFileOfAnySize) {
    const vplat::MessageBoxRoom room(&form);
    ASSERT_GE(room.rows(), 20);
    const QString help = folder.file(QStringLiteral("zevir.tes"));
    const QByteArray shipped = bytesOf(help);
    const QStringList shippedLines = SplitLines(FromCp1250(shipped));
    ASSERT_GE(shippedLines.size(), 20);
    // The first lines that fit in the box's rows, each followed by CR LF.
    const auto firstLines = [&room](const QStringList& lines) {
        QString text;
        int rows = 0;
        for (const QString& line : lines) {
            rows += room.rowsOf(line);
            if (rows > room.rows()) break;
            text += line + QStringLiteral("\r\n");
        }
        return text;
    };
    // The first characters of a line of one character that the box has
    // room for and lays out.
    const auto fill = [&room](QChar c) {
        const auto fits = [&](qsizetype n) {
            const QString line(n, c);
            return room.rowsOf(line) <= room.rows() && offer::LayoutCost(line) <= offer::kMostLayoutCost;
        };
        qsizetype fit = 1, over = 2;
        while (fits(over)) fit = over, over *= 2;
        while (over - fit > 1) {
            const qsizetype mid = fit + (over - fit) / 2;
            (fits(mid) ? fit : over) = mid;
        }
        return QString(fit, c) + QStringLiteral("\r\n");
    };

    // Numbered lines, then the same line again to 10 MB.
    QByteArray manyLines;
    QStringList numbered;
    for (int i = 0; i < 1000; ++i) {
        numbered << QStringLiteral(" %1. sor: a s\u00fag\u00f3 sz\u00f6vege").arg(i);
        manyLines += " " + QByteArray::number(i) + ". sor: a s\xFAg\xF3 sz\xF6vege\r\n";
    }
    manyLines += QByteArray("Tov\xE1" "bbi sor\r\n").repeated(10'000'000 / 13);

    struct Case {
        const char* what;
        QByteArray bytes;  // empty: a file of 1 GiB of NUL bytes
        QString shown;
    } cases[] = {
        {"10 MB of short lines", manyLines, firstLines(numbered)},
        {"the help text and a line of 5 MB without a line end", shipped + QByteArray(5'000'000, 'x'),
         firstLines(shippedLines)},
        {"a line of 1 MB", QByteArray(1'000'000, 'x') + "\r\nm\xE1sodik\r\n", fill(u'x')},
        {"1 GiB of NUL bytes", QByteArray(), fill(QChar(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.isEmpty())
            ASSERT_TRUE(MakeHugeFile(help));
        else
            writeBytes(help, c.bytes);
        vplat::MsgBoxScript::clear();
        QElapsedTimer shownAfter;
        shownAfter.start();
        form.Command38->click();
        EXPECT_LT(shownAfter.elapsed(), vtest::TimeLimitMs(2000));
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, c.shown);
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::None);
        EXPECT_EQ(shown()[0].title, kTitle);
    }
    vplat::MsgBoxScript::clear();
}

// The real box of the help text shows within half a second of the click
// (of the window thread's time: other work on the machine does not count),
// fits in the screen's height with its button on the screen, and leaves the
// program idle while it is up, whatever the text: also texts that are slow
// to lay out (a letter with thousands of accents, writings or directions
// that change at every letter, characters no font has). The half second is
// checked in the plain build only: under the sanitizers the layout of mixed
// writings touches some 40,000 fresh pages for one box (the sanitizer's
// allocator does not reuse freed memory at once), and on a machine where a
// page fault is dear those cost many times the layout itself.
TEST_F(Tools, TheHelpBoxOfAnyTextShowsAtOnceOnTheScreen) {
    const QString help = folder.file(QStringLiteral("zevir.tes"));
    QByteArray wide;
    for (int i = 0; i < 3000; ++i) wide += QByteArray(300, char('a' + i % 26)) + " " + QByteArray(200, 'z') + "\r\n";
    const auto utf8 = [](const QString& text) { return "\xEF\xBB\xBF" + text.toUtf8(); };
    const auto times = [](const char16_t* piece, qsizetype n) { return QString::fromUtf16(piece).repeated(n); };
    const struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"the shipped text", bytesOf(help)},
        {"long lines", wide},
        {"a letter with 8000 accents", utf8(u'a' + times(u"\u0301", 8000))},
        {"a letter with 2.5 million accents", utf8(u'a' + times(u"\u0301", 2'500'000))},
        {"lines of a letter with 200 accents", utf8((u'a' + times(u"\u0301", 200) + QStringLiteral("\r\n")).repeated(300))},
        {"Latin and Hebrew letters in turn", utf8(times(u"a\u05D0", 40'000))},
        {"letters of eight writings in turn", utf8(times(u"a\u0430\u03B1\u05D0\u0627\u0915\u0E01\u4E00", 10'000))},
        {"embeddings and direction marks", utf8(times(u"\u202Bab\u202A\u05D0\u200F1\u200E", 10'000))},
        {"zero-width spaces and joiners", utf8(times(u"\u200B\u200D\u2060", 20'000))},
        {"emoji joined into one cluster", utf8(times(u"\U0001F469\u200D", 10'000))},
        {"characters no font has", utf8(times(u"\u0001\uE000\u0378", 20'000))},
        {"line separators", utf8(times(u"a\u2028", 30'000))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(help, c.bytes);
        QRect box, button, screen;
        double shownAfter = -1;
        vtest::IdleReport idle;
        // A box shown late is shown again, up to three times: a text slow to
        // lay out is slow every time, while a slice the machine takes from
        // the thread (its core taken in the middle of the work) is not.
        for (int attempt = 0; attempt < 3 && !(shownAfter >= 0 && shownAfter < 500.0); ++attempt) {
            box = QRect();
            double clicked = 0;
            QTimer closer;
            closer.setInterval(0);
            QObject::connect(&closer, &QTimer::timeout, [&] {
                auto* shownBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!shownBox || !shownBox->isVisible()) return;
                shownAfter = vtest::ThreadCpuMs() - clicked;
                closer.stop();
                QAbstractButton* ok = shownBox->button(QMessageBox::Ok);
                box = shownBox->frameGeometry();
                button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                screen = (shownBox->screen() ? shownBox->screen() : QGuiApplication::primaryScreen())->availableGeometry();
                idle = vtest::WatchIdle();
                ok->click();
            });
            closer.start();
            vplat::MsgBoxScript::enable(false);
            clicked = vtest::ThreadCpuMs();
            form.Command38->click();
            vplat::MsgBoxScript::enable(true);
            closer.stop();
            ASSERT_FALSE(box.isNull()) << "no help box was shown";
            if (vtest::kSanitized) break;
        }
        if (!vtest::kSanitized) {
            EXPECT_LT(shownAfter, 500.0);
        }
        EXPECT_LE(box.height(), screen.height());
        EXPECT_TRUE(screen.contains(button));
        EXPECT_TRUE(vtest::IsIdle(idle)) << "while the box is up";
    }
}

TEST_F(Tools, HelpWithoutTheTextFileShowsNothing) {
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("zevir.tes"))));
    form.Command38->click();
    EXPECT_TRUE(shown().empty());
}

// --- The odds statistics ------------------------------------------------------------------

TEST_F(Tools, StatWithoutAKeyOpensNothing) {
    form.Command37->click();
    EXPECT_EQ(form.statistics(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<Form3*>(w), nullptr);
    EXPECT_TRUE(shown().empty());
}

TEST_F(Tools, StatCountsTheKeysOddsPerInterval) {
    // Odds 1.50, 2.00, 3.00: the key of type 2 has the products 3, 4.5 and 6.
    convert({row(10000, "H", "1,50", 1), row(10001, "H", "2,00", 2), row(10002, "H", "3,00", 3)});
    buildKey();
    Form3* stats = openStatistics();
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stats));
    EXPECT_EQ(stats->windowTitle(), QStringLiteral("Odds statisztika"));
    EXPECT_TRUE(stats->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(stats->Text1->text(), "100");
    EXPECT_EQ(stats->List1->ListCount(), 0);

    stats->Command1->click();
    EXPECT_EQ(stats->List1->Items(), (QStringList{"    0 -  100    3", "", "   3"}));

    // The user double-clicks the width away and types another.
    QTest::mouseDClick(stats->Text1, Qt::LeftButton);
    EXPECT_TRUE(stats->Text1->text().isEmpty());
    QTest::keyClicks(stats->Text1, QStringLiteral("2"));
    stats->Command1->click();
    EXPECT_EQ(stats->List1->Items(),
              (QStringList{"    2 -  4    1", "    4 -  6    1", "    6 -  8    1", "", "   3"}));

    // No width: no lines at all.
    QTest::mouseDClick(stats->Text1, Qt::LeftButton);
    EXPECT_TRUE(stats->Text1->text().isEmpty());
    stats->Command1->click();
    EXPECT_EQ(stats->List1->ListCount(), 0);

    // A second press brings the same window.
    EXPECT_EQ(openStatistics(), stats);

    const QPointer<Form3> watched(stats);
    stats->Command2->click();
    EXPECT_FALSE(stats->isVisible());
    ASSERT_TRUE(goneAfterClose(watched));
    EXPECT_EQ(form.statistics(), nullptr);

    stats = openStatistics();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->Text1->text(), "100");
    EXPECT_EQ(stats->List1->ListCount(), 0);
    stats->Command2->click();
    EXPECT_TRUE(shown().empty());
}

}  // namespace
