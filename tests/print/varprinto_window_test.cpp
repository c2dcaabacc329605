// The printing program's window as the user drives it: start-up with and
// without the settings file, the double click that empties a field, the key
// load through the open dialog, the combination panel, the stake grid, the
// settings save, row deletion and leaving the program.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/filesizes.h"
#include "common/keyfile.h"
#include "common/leadnum.h"
#include "platform/filedialog.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "print/form1.h"
#include "print/keyload.h"
#include "print/settings.h"
#include "tests/support/hugefile.h"
#include "tests/support/idle.h"
#include "tests/support/programfolder.h"
#include "tests/support/savefault.h"
#include "tests/support/varprintowindowtest.h"

using vplat::MsgBoxScript::shown;

namespace {

using VarprintoWindow = VarprintoWindowTest;

// The tail of the window's own title and the whole title of its message boxes, so both are
// compared against this one text.
const QString kTitle = QStringLiteral("Morvik-Soft/2018");

// The settings fields in file order, item 4 (the mark character) left out.
std::array<QLineEdit*, 12> SettingsFields(const varprinto::Form1& f) {
    // The order is the contract here: expected lists and values to set are matched to these fields
    // by index. In the file the mark character stands between Text5 and Text6, so Text6 is item 5
    // of the line though it is element 3 here.
    return {f.Text1, f.Text2, f.Text5, f.Text6, f.Text7, f.Text8, f.Text9, f.Text10, f.Text11, f.Text12, f.Text13, f.Text14};
}
// Gives the texts as shown, not their numbers, so a comparison also catches formatting: "060" and
// "60" would be the same number but different texts.
QStringList SettingsTexts(const varprinto::Form1& f) {
    QStringList out;
    for (QLineEdit* t : SettingsFields(f)) out << t->text();
    return out;
}
// Returns the index of the ticked mark button, or -1 when none is ticked. With two ticked the
// check in the loop fails the test but does not stop it, and the later index is returned.
int SelectedMark(const varprinto::Form1& f) {
    int selected = -1;
    for (int i = 0; i < 3; ++i)
        if (f.Option2[size_t(i)]->isChecked()) {
            EXPECT_EQ(selected, -1) << "two mark characters selected";
            selected = i;
        }
    return selected;
}
// The window's frame is centred on its screen (to a pixel or two).
void ExpectCentred(const varprinto::Form1& f) {
    const QScreen* s = f.screen() ? f.screen() : QGuiApplication::primaryScreen();
    // A fatal check inside a helper leaves only the helper; the test that called it goes on. It is
    // here so that the lines below do not use a null screen.
    ASSERT_NE(s, nullptr);
    // frameGeometry() includes the title bar and borders, which geometry() would leave out. Both
    // centres are rounded to whole pixels, hence the tolerance of 2 below.
    const QPoint frame = f.frameGeometry().center(), screen = s->geometry().center();
    EXPECT_LE(std::abs(frame.x() - screen.x()), 2) << frame.x() << " vs " << screen.x();
    EXPECT_LE(std::abs(frame.y() - screen.y()), 2) << frame.y() << " vs " << screen.y();
}
std::vector<std::vector<bool>> StakeTicks(const varprinto::Form1& f) {
    std::vector<std::vector<bool>> out;
    for (const auto* row : f.StakeRows()) {
        // Opens an empty row first, which the inner loop then fills through back(). The result
        // keeps the grid's shape and can be compared with a nested list.
        out.emplace_back();
        for (QCheckBox* b : *row) out.back().push_back(b->isChecked());
    }
    return out;
}

// --- Start-up ------------------------------------------------------------------------

TEST_F(VarprintoWindow, StartsWithTheDesignValuesCentredOnTheScreen) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("    Varmola szelvény kitöltő - álló.") + QString(90, u' ') + kTitle);
    // The expected sizes are in twips and converted by Px, so the check does not depend on a fixed
    // number of twips to the pixel.
    EXPECT_EQ(form.width(), vplat::Px(8985));
    EXPECT_EQ(form.height(), vplat::Px(7785));
    ExpectCentred(form);

    // These are the same values that the next test expects when there is no settings file.
    EXPECT_EQ(form.Text1->text(), QStringLiteral("0"));
    EXPECT_EQ(form.Text2->text(), QStringLiteral("0"));
    EXPECT_EQ(form.Text5->text(), QStringLiteral("60"));
    // Fields and tool tips are paired by index: six tips for the y direction, then three different
    // ones for the x direction. A field moved in one list must move in the other.
    QLineEdit* fine[9] = {form.Text6, form.Text7, form.Text8, form.Text9, form.Text10, form.Text11, form.Text12, form.Text13, form.Text14};
    const QString tips[9] = {QStringLiteral(" y irányban "), QStringLiteral(" y irányban "), QStringLiteral(" y irányban "),
                             QStringLiteral(" y irányban "), QStringLiteral(" y irányban "), QStringLiteral(" y irányban "),
                             QStringLiteral("  kötés x irányban "), QStringLiteral(" 10+ x irányban "),
                             QStringLiteral(" tét x irányban ")};
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(fine[i]->text().isEmpty()) << fine[i]->objectName().toStdString();
        EXPECT_EQ(fine[i]->toolTip(), tips[i]) << fine[i]->objectName().toStdString();
    }
    // Index 1 is the "*" button, as the next line confirms; the settings cases use the same
    // numbering for item 4 of the line.
    EXPECT_EQ(SelectedMark(form), 1);
    EXPECT_EQ(form.Option2[1]->text(), QStringLiteral("*"));
    EXPECT_TRUE(form.Option1[0]->isChecked());
    EXPECT_EQ(form.Option1[0]->text(), QStringLiteral("igen"));

    EXPECT_TRUE(form.Label18->isVisible());
    // Before a key is loaded the panel already holds one box, hidden. panelWidgets() counts it all
    // the same. The size is asserted because the next line indexes into the list.
    ASSERT_EQ(form.Check7.size(), 1u);
    EXPECT_FALSE(form.Check7[0]->isVisible());
    EXPECT_EQ(panelWidgets(), 1);
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_EQ(form.List1->ListCount(), 0);
    // The element type is spelled out because the widgets are of different classes, and a bare
    // braced list would have no common pointer type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{form.List2, form.List3, form.List7, form.Check5, form.Command3D7,
                                                      form.SSCommand1})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    for (QLabel* l : {form.Label4, form.Label8, form.Label9, form.Label10})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
    for (const auto& row : StakeTicks(form))
        for (bool ticked : row) EXPECT_FALSE(ticked);
}

// Items the line does not have leave their fields empty, apart from Text5, which shows 60 when its
// item is 0 or absent. So "3,4" gives 3, 4, 60, nine empty fields and mark 0.
TEST_F(VarprintoWindow, StartUpTakesTheSettingsFile) {
    struct Case {
        // No value means no file at all, which is not the same as an empty file: without a file
        // the design values and mark 1 stay, while an empty file empties Text1 and Text2 and
        // selects mark 0.
        std::optional<QByteArray> file;
        QStringList fields;  // Text1, Text2, Text5, Text6 ... Text14
        // Index into Option2, as SelectedMark returns it. For a readable line it is item 4, unless
        // that is out of range: 7 leaves index 1 selected.
        int mark;
    } cases[] = {
        {std::nullopt, {"0", "0", "60", "", "", "", "", "", "", "", "", ""}, 1},
        {QByteArray("0,0,0,2,1,2,3,4,5,6,7,8,9\r\n"), {"0", "0", "60", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 2},
        {QByteArray("-5.5,-53,45,0,0,0,0,0,0,0,0,0,0\r\n"),
         {"-5.5", "-53", "45", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, 0},
        {QByteArray(""), {"", "", "60", "", "", "", "", "", "", "", "", ""}, 0},
        {QByteArray("3,4\r\n"), {"3", "4", "60", "", "", "", "", "", "", "", "", ""}, 0},
        // Far longer than any settings line: a file that cannot be read.
        {QByteArray("1,2,30,2,1,1,1,1,1,1,1,1,1") + QByteArray(20000, ' ') + "\r\n",
         {"0", "0", "60", "", "", "", "", "", "", "", "", ""}, 1},
        // No such mark character: "*" stays, the rest is taken.
        {QByteArray("1,2,30,7,1,1,1,1,1,1,1,1,1\r\n"), {"1", "2", "30", "1", "1", "1", "1", "1", "1", "1", "1", "1"}, 1},
        // Numbers are shown as numbers.
        {QByteArray("1.50,-0.25,060,0,.5,0,0,0,0,0,0,0,0\r\n"),
         {"1.5", "-0.25", "60", "0.5", "0", "0", "0", "0", "0", "0", "0", "0"}, 0},
    };
    for (const Case& c : cases) {
        const std::string what = c.file ? ("\"" + c.file->toStdString() + "\"") : std::string("no file");
        // Each case gets a window of its own, built from that case's file and destroyed at the end
        // of the round, so no field text carries over to the next case.
        const std::unique_ptr<varprinto::Form1> started = startWithSettings(c.file);
        EXPECT_EQ(SettingsTexts(*started), c.fields) << what;
        EXPECT_EQ(SelectedMark(*started), c.mark) << what;
        // Start-up is silent in each case, also for the file that is too long to be read.
        EXPECT_TRUE(shown().empty()) << what;
        ExpectCentred(*started);
    }
}

// --- Fields and rows --------------------------------------------------------------------

TEST_F(VarprintoWindow, ADoubleClickEmptiesAField) {
    // TextFields() has fourteen fields, two more than the settings line uses. Each gets its own
    // text, "1,5", "2,5" and so on, so that a mix-up between fields shows.
    const std::array<QLineEdit*, 14> fields = form.TextFields();
    for (size_t i = 0; i < fields.size(); ++i) fields[i]->setText(QStringLiteral("%1,5").arg(i + 1));
    for (size_t i = 0; i < fields.size(); ++i) {
        // The fields are emptied from first to last, with the later ones checked after each step.
        // A double click that reached a later field instead would fail at once.
        QTest::mouseDClick(fields[i], Qt::LeftButton);
        EXPECT_TRUE(fields[i]->text().isEmpty()) << fields[i]->objectName().toStdString();
        // The fields after it keep their texts.
        for (size_t j = i + 1; j < fields.size(); ++j)
            ASSERT_EQ(fields[j]->text(), QStringLiteral("%1,5").arg(j + 1)) << fields[j]->objectName().toStdString();
        // An empty field stays empty.
        QTest::mouseDClick(fields[i], Qt::LeftButton);
        EXPECT_TRUE(fields[i]->text().isEmpty()) << fields[i]->objectName().toStdString();
    }
}

TEST_F(VarprintoWindow, AClickOnAKeyRowShowsItsNumber) {
    loadLines(rowsOf(2, 15));
    ASSERT_EQ(form.List1->ListCount(), 15);
    // A load selects no row. ListIndex() counts from 0 with -1 for none, while Label9 counts from
    // 1, so the row at index 11 is shown as "12".
    EXPECT_EQ(form.List1->ListIndex(), -1);
    clickRow(form.List1, 0);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("1"));
    clickRow(form.List1, 11);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("12"));

    // No row selected: the number stays.
    form.List1->SetListIndex(-1);
    // The text is set after the selection is dropped, so only the direct call below could still
    // change it. With index -1 the handler must return without writing a number.
    form.Label9->setText(QStringLiteral("7"));
    form.List1_Click();
    EXPECT_EQ(form.Label9->text(), QStringLiteral("7"));
}

// --- Key loading ------------------------------------------------------------------------

TEST_F(VarprintoWindow, TheOpenDialogStartsAtTheKeySavedLast) {
    // The folder name has a comma and a blank in it, so the saved path must be taken as a whole
    // line and not split at the comma. The closing slash is added because the dialog's folder is
    // expected with it.
    const QString elsewhere = QDir(folder.path()).filePath(QStringLiteral("Kulcsok, 2026")) + QLatin1Char('/');
    struct Case {
        // The content of filenev.txt, or no value for no such file. Quotes around the path are
        // dropped, and a bare name such as k3.txt keeps the name but falls back to the program's
        // folder.
        std::optional<QByteArray> filenev;
        QString initDir;
        QString fileName;
    } cases[] = {
        {std::nullopt, folder.path(), QString()},
        {(elsewhere + QStringLiteral("k1.txt\r\n")).toLocal8Bit(), elsewhere, QStringLiteral("k1.txt")},
        {QByteArray("\"/tmp/a b/k2.txt\"\r\n"), QStringLiteral("/tmp/a b/"), QStringLiteral("k2.txt")},
        {QByteArray("k3.txt\r\n"), folder.path(), QStringLiteral("k3.txt")},
        {QByteArray(""), folder.path(), QString()},
    };
    for (const Case& c : cases) {
        const std::string what = c.filenev ? c.filenev->toStdString() : std::string("no filenev.txt");
        // The cases share one folder, so the case without the file has to remove it; otherwise one
        // left there would decide the folder and name.
        if (c.filenev)
            write(QStringLiteral("filenev.txt"), *c.filenev);
        else
            QFile::remove(folder.file(QStringLiteral("filenev.txt")));
        // The record of shown dialogs is emptied each round, so entry 0 below belongs to this
        // case. The cancel is queued after that, and the click then ends without a load.
        vplat::FileDialogScript::clear();
        vplat::FileDialogScript::setNextCancel();
        form.Command3D4->click();
        ASSERT_EQ(vplat::FileDialogScript::shown().size(), 1u) << what;
        const vplat::ShownDialog& d = vplat::FileDialogScript::shown()[0];
        EXPECT_FALSE(d.save);
        EXPECT_EQ(d.initDir, c.initDir) << what;
        EXPECT_EQ(d.fileName, c.fileName) << what;
        EXPECT_EQ(d.filter, QStringLiteral("Minden(*.*)|*.*|Text(*.txt)|*.txt"));
        EXPECT_EQ(d.filterIndex, 1);
        EXPECT_EQ(d.defaultExt, QStringLiteral("txt"));
    }
    EXPECT_TRUE(shown().empty());
}

TEST_F(VarprintoWindow, ALoadTakesTheRowsInFileOrderAndBuildsThePanel) {
    // The handler fails the test at the moment a message appears, so nothing has to be checked
    // afterwards.
    vplat::MsgBoxScript::setOnShow([](const vplat::ShownMessage&) { ADD_FAILURE() << "no message expected"; });
    // Empty and blank lines are skipped, a row without "*" is brought to the pick layout, and the
    // "Kulcs:" line with dashes and a comma is read as a row too. It equals the row before it and
    // still counts: equal rows are kept, which makes three.
    load(write(QStringLiteral("kulcs.txt"), "\r\n  \r\n23456 D*12345 H*\r\n12345 H 23456 D\r\n\r\nKulcs: 12345-H, 23456-D\r\n"));
    EXPECT_EQ(form.List1->Items(), (QStringList{"23456 D*12345 H*", "12345 H*23456 D*", "12345 H*23456 D*"}));
    // The row count has a leading blank and the picks per row in Label10 have none. Both texts are
    // compared exactly.
    EXPECT_EQ(form.Label4->text(), QStringLiteral(" 3"));
    EXPECT_EQ(form.Label10->text(), QStringLiteral("2"));
    EXPECT_EQ(form.EventsPerRow, 2);
    EXPECT_FALSE(form.Label18->isVisible());
    EXPECT_EQ(form.List1->ListIndex(), -1);
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_FALSE(form.List2->isVisible());
    // The singles box shows the number of picks. The other captions give n/k and the number of
    // ways to choose k of n picks, here one way to choose 2 of 2. The load ticks the box of the
    // full row, at index 1.
    EXPECT_EQ(panelCaptions(), (QStringList{"Egyes kötés  2", " 2/2  1"}));
    EXPECT_EQ(panelTicked(), std::vector<int>{1});
    EXPECT_EQ(panelWidgets(), 2);
    EXPECT_FALSE(vplat::HourglassShown());

    // A file saved by a Linux editor: LF line ends. The row selected in the
    // key before is not selected in the new one.
    clickRow(form.List1, 1);
    // Makes sure that a row really is selected, as otherwise the check for -1 after the next load
    // would prove nothing.
    ASSERT_EQ(form.List1->ListIndex(), 1);
    load(write(QStringLiteral("lf.txt"), "12345 H*\n54321 V*\n"));
    EXPECT_EQ(form.List1->Items(), (QStringList{"12345 H*", "54321 V*"}));
    EXPECT_EQ(form.Label4->text(), QStringLiteral(" 2"));
    EXPECT_EQ(form.Label10->text(), QStringLiteral("1"));
    EXPECT_EQ(form.List1->ListIndex(), -1);
}

TEST_F(VarprintoWindow, AKeyThatCannotBeLoadedLeavesTheKeyBefore) {
    // Three picks and twelve rows. A key that slipped through would have to leave exactly these
    // figures in the list, the labels and the panel to go unnoticed.
    loadLines(rowsOf(3, 12));
    ASSERT_EQ(form.List1->ListCount(), 12);
    const QStringList before = form.List1->Items();
    const QStringList captionsBefore = panelCaptions();
    // Captures by reference the rows and captions taken above, and compares the list, labels,
    // panel and hourglass with the state after the first load. It is called after each failed
    // load, so damage is reported at the load that caused it.
    auto expectKeptKey = [&](const std::string& what) {
        EXPECT_EQ(form.List1->Items(), before) << what;
        EXPECT_EQ(form.Label4->text(), QStringLiteral(" 12")) << what;
        EXPECT_EQ(form.Label10->text(), QStringLiteral("3")) << what;
        EXPECT_EQ(form.EventsPerRow, 3) << what;
        EXPECT_FALSE(form.Label18->isVisible()) << what;
        EXPECT_EQ(panelCaptions(), captionsBefore) << what;
        EXPECT_EQ(panelTicked(), std::vector<int>{2}) << what;
        EXPECT_FALSE(vplat::HourglassShown()) << what;
    };

    // Not a key: the message, nothing else.
    for (const QByteArray& file : {QByteArray(""), QByteArray("\r\n \r\n"), QByteArray("12345 h*\r\n12345 H*\r\n"),
                                   QByteArray("12345 H 23456\r\n"), QByteArray("Kulcs\r\n")}) {
        vplat::MsgBoxScript::clear();
        // Runs while the message is being shown, so the hourglass must be gone before the box
        // opens and not only after it is closed.
        vplat::MsgBoxScript::setOnShow([](const vplat::ShownMessage&) { EXPECT_FALSE(vplat::HourglassShown()); });
        // The third file has a good second row and is refused all the same: the first row with
        // text decides whether the file is a key. A bad row further down is another case, where
        // the rows before it are loaded.
        load(write(QStringLiteral("rossz.txt"), file));
        ASSERT_EQ(shown().size(), 1u) << file.toStdString();
        EXPECT_EQ(shown()[0].text, QStringLiteral("Hibás kulcsformátun !"));
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
        EXPECT_EQ(shown()[0].title, kTitle);
        expectKeptKey(file.toStdString());
    }

    // Cancelled, or a file that cannot be read: the key stays, no message.
    vplat::MsgBoxScript::clear();
    vplat::FileDialogScript::setNextCancel();
    form.Command3D4->click();
    expectKeptKey("cancelled");
    // This name is not written anywhere in the test. The file that is not there, the folder and
    // the oversized file must behave like a cancel: no message and no change to the key.
    load(folder.file(QStringLiteral("nincs-ilyen.txt")));
    expectKeptKey("missing file");
    load(folder.path());
    expectKeptKey("a folder");
    ASSERT_TRUE(MakeHugeFile(folder.file(QStringLiteral("nagy.txt"))));
    load(folder.file(QStringLiteral("nagy.txt")));
    expectKeptKey("a file far bigger than any key");
    EXPECT_TRUE(shown().empty());
}

// The first row fixes the number of picks, and a later row that differs or cannot be read ends the
// load there. The good row after the bad one is not taken either: six lines give four rows in the
// first case.
TEST_F(VarprintoWindow, ARowThatDoesNotFitStopsTheLoadAndTheRowsBeforeItLoad) {
    struct Case {
        QStringList lines;
        QString message;
        QStringList rows;
    } cases[] = {
        // Line 5 has three picks.
        {QStringList{"10001 H*10002 D*", "10003 H*10004 D*", "10005 V*10006 H*", "10007 H*10008 D*",
                     "10009 H*10010 D*10011 V*", "10012 H*10013 D*"},
         QStringLiteral("Egy menetben csak azonos kötésszámú sorok nyomtathatók !"),
         QStringList{"10001 H*10002 D*", "10003 H*10004 D*", "10005 V*10006 H*", "10007 H*10008 D*"}},
        // Line 4 cannot be read as whole picks (a blank line 2 is skipped).
        {QStringList{"10001 H*10002 D*", "", "10003 H*10004 D*", "12345 1*54321 2*", "10005 H*10006 D*"},
         varprinto::BadRowMessage(4), QStringList{"10001 H*10002 D*", "10003 H*10004 D*"}},
    };
    for (const Case& c : cases) {
        const std::string what = c.lines.join(u'|').toStdString();
        vplat::MsgBoxScript::clear();
        // The rows before the row that does not fit are in the list when
        // its message shows.
        QStringList rowsAtMessage;
        // Copies the list as it stands while the message is open. Looking only after the load
        // could not tell whether the rows were added before the message or after it.
        vplat::MsgBoxScript::setOnShow([&](const vplat::ShownMessage&) {
            EXPECT_FALSE(vplat::HourglassShown());
            rowsAtMessage = form.List1->Items();
        });
        loadLines(c.lines);
        ASSERT_EQ(shown().size(), 1u) << what;
        EXPECT_EQ(rowsAtMessage, c.rows) << what;
        EXPECT_EQ(shown()[0].text, c.message);
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown()[0].title, kTitle);
        EXPECT_EQ(form.List1->Items(), c.rows) << what;
        // The count is of the rows taken, not of the lines in the file: " 4" in the first case and
        // " 2" in the second.
        EXPECT_EQ(form.Label4->text(), QStringLiteral(" ") + QString::number(c.rows.size())) << what;
        EXPECT_EQ(form.Label10->text(), QStringLiteral("2")) << what;
        // The panel is still built when the load stops early, and for the two picks of the good
        // rows, not for the three of the row that was refused.
        EXPECT_EQ(panelCaptions(), (QStringList{"Egyes kötés  2", " 2/2  1"})) << what;
        EXPECT_FALSE(form.Label18->isVisible());
        EXPECT_FALSE(vplat::HourglassShown());
    }
    EXPECT_EQ(varprinto::BadRowMessage(4), QStringLiteral("Hibás kulcssor a fájl 4. sorában, a beolvasás itt megáll !"));
}

// --- The combination panel -----------------------------------------------------------------

TEST_F(VarprintoWindow, ThePanelOffersTheCombinationsOfTheRowLength) {
    // rowsOf takes the picks per row and then the number of rows. With one pick the singles box is
    // also the full row, so the load ticks box 0.
    loadLines(rowsOf(1, 3));
    EXPECT_EQ(panelCaptions(), QStringList{QStringLiteral("Egyes kötés  1")});
    EXPECT_EQ(panelTicked(), std::vector<int>{0});
    EXPECT_TRUE(form.Check7[0]->isVisible());

    loadLines(rowsOf(5, 2));
    // Box i stands for i + 1 picks out of the row: 5/2 is 5*4/2 = 10, and 5/5 is 1. The box of the
    // full row is the last, at index 4.
    EXPECT_EQ(panelCaptions(), (QStringList{"Egyes kötés  5", " 5/2  10", " 5/3  10", " 5/4  5", " 5/5  1"}));
    // Box 0 was ticked by the key of one pick, not by the user: the new key
    // takes the tick away.
    EXPECT_EQ(panelTicked(), std::vector<int>{4});
    // In twips, 310 apart from 615 down, all at the same left edge. By the same step box 19 lies
    // at 615 + 19 * 310 = 6505, as checked further down.
    const int tops[5] = {615, 925, 1235, 1545, 1855};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(vplat::TopTw(form.Check7[size_t(i)]), tops[i]) << i;
        EXPECT_EQ(vplat::LeftTw(form.Check7[size_t(i)]), 6885) << i;
        EXPECT_EQ(form.Check7[size_t(i)]->y(), vplat::Px(tops[i])) << i;
        EXPECT_TRUE(form.Check7[size_t(i)]->isVisible()) << i;
    }
    EXPECT_EQ(panelWidgets(), 5);

    loadLines(rowsOf(20, 1));
    ASSERT_EQ(form.Check7.size(), 20u);
    // The largest count in a row of twenty: 184756 ways to choose 10 of 20. It needs all its
    // digits in the caption.
    EXPECT_EQ(form.Check7[9]->text(), QStringLiteral(" 20/10  184756"));
    EXPECT_EQ(form.Check7[19]->text(), QStringLiteral(" 20/20  1"));
    EXPECT_EQ(panelTicked(), std::vector<int>{19});
    EXPECT_EQ(vplat::TopTw(form.Check7[19]), 6505);
    EXPECT_TRUE(form.Check7[19]->isVisible());
    EXPECT_EQ(panelWidgets(), 20);

    // A row longer than the coupon: twenty boxes, none of them ticked.
    loadLines(rowsOf(21, 1));
    // The label shows the real length, 21, while the panel stops at twenty boxes. The tick goes to
    // the box of the full row, and 21/21 has none, so nothing is ticked and the tick on box 19
    // from the key before is gone too.
    EXPECT_EQ(form.Label10->text(), QStringLiteral("21"));
    ASSERT_EQ(form.Check7.size(), 20u);
    EXPECT_EQ(form.Check7[0]->text(), QStringLiteral("Egyes kötés  21"));
    EXPECT_EQ(form.Check7[19]->text(), QStringLiteral(" 21/20  21"));
    EXPECT_TRUE(panelTicked().empty());
    EXPECT_EQ(panelWidgets(), 20);
}

// A tick on box 0 can come from a load or from the user, and looks the same. Each case makes it in
// a different way and then loads five picks, where only the user's tick may still be there beside
// box 4.
TEST_F(VarprintoWindow, OnlyTheUsersTickOfTheSinglesBoxOutlivesTheNextKey) {
    struct Case {
        const char* what;
        std::function<void()> before;  // what the user does before the key of one pick comes
        std::function<void()> after;   // and after it came
        std::vector<int> ticked;       // after the next key, of five picks
    };
    // The steps are stored as functions because they must run between the loads, not while the
    // table is being built. They use the fixture through the captured this, which outlives the
    // table.
    const Case cases[] = {
        {"ticked by the load only", [] {}, [] {}, {4}},
        {"ticked again by the user", [] {},
         [this] {
             // The first click takes the load's tick away and the second sets it again. The box
             // looks as it did before, but the tick is now the user's and is kept.
             clickBox(form.Check7[0]);
             clickBox(form.Check7[0]);
         },
         {0, 4}},
        {"ticked by the user before", [this] { clickBox(form.Check7[0]); }, [] {}, {0, 4}},
        {"unticked by the user", [] {}, [this] { clickBox(form.Check7[0]); }, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadLines(rowsOf(5, 2));
        // The case before may have left a user's tick on box 0, which this load keeps. Clicking it
        // off gives each case the same start.
        if (form.Check7[0]->isChecked()) clickBox(form.Check7[0]);
        c.before();
        loadLines(rowsOf(1, 3));
        // In each case box 0 is ticked at this point, whoever ticked it. The difference shows only
        // after the next load.
        ASSERT_EQ(panelTicked(), std::vector<int>{0});
        c.after();
        loadLines(rowsOf(5, 2));
        EXPECT_EQ(panelTicked(), c.ticked);
    }
}

// The same key loaded twenty times: each load leaves exactly that key and
// its panel (in the sanitizer build, whatever a load left unfreed is
// reported when the test ends).
TEST_F(VarprintoWindow, LoadingAKeyAgainAndAgainHoldsOneKey) {
    const QStringList rows = rowsOf(20, 2000);
    loadLines(rows);
    ASSERT_EQ(form.List1->Items(), rows);
    // The loop relies on loadLines having written the rows under this name in the program's
    // folder.
    const QString path = folder.file(QStringLiteral("kulcs.txt"));
    // Starts at 2 because loadLines above was the first load, which makes twenty in all. If rows
    // were added to the old ones, the second load would already give 4000 instead of 2000.
    for (int n = 2; n <= 20; ++n) {
        load(path);
        ASSERT_EQ(form.List1->ListCount(), rows.size()) << "load " << n;
    }
    EXPECT_EQ(form.List1->Items(), rows);
    EXPECT_EQ(form.List2->ListCount(), 0);
    EXPECT_EQ(panelWidgets(), 20);
    EXPECT_EQ(panelTicked(), std::vector<int>{19});
    EXPECT_TRUE(shown().empty());
}

TEST_F(VarprintoWindow, AReloadReplacesTheBoxesOfTheKeyBefore) {
    loadLines(rowsOf(12, 2));
    ASSERT_EQ(form.Check7.size(), 12u);
    EXPECT_EQ(panelTicked(), std::vector<int>{11});
    // The user ticks some boxes; only box 0 outlives the reload.
    clickBox(form.Check7[0]);
    clickBox(form.Check7[5]);
    // Boxes 0 and 5 are the user's, 11 is the full row's from the load. After a key of eight picks
    // only 0 stays and 7 is ticked as the new full row, although a box 5 exists there as well.
    ASSERT_EQ(panelTicked(), (std::vector<int>{0, 5, 11}));

    loadLines(rowsOf(8, 2));
    ASSERT_EQ(form.Check7.size(), 8u);
    EXPECT_EQ(panelWidgets(), 8);
    EXPECT_EQ(panelTicked(), (std::vector<int>{0, 7}));
    EXPECT_EQ(panelCaptions().back(), QStringLiteral(" 8/8  1"));

    // The same length again: the new boxes start unticked.
    clickBox(form.Check7[0]);
    clickBox(form.Check7[3]);
    // The click on box 0 took the user's tick back, so it must not return. Box 3 is ticked and
    // exists in the next key as well, yet it is not carried over even at the same row length.
    ASSERT_EQ(panelTicked(), (std::vector<int>{3, 7}));
    loadLines(rowsOf(8, 3));
    EXPECT_EQ(panelWidgets(), 8);
    EXPECT_EQ(panelTicked(), std::vector<int>{7});
}

// --- The stake grid --------------------------------------------------------------------------

TEST_F(VarprintoWindow, TheStakeGridAddsUpTheTickedBoxes) {
    clickBox(form.Check1[0]);
    EXPECT_TRUE(form.Check1[0]->isChecked());
    // The total is written with a leading blank, also for zero.
    EXPECT_EQ(form.Label8->text(), QStringLiteral(" 10"));
    clickBox(form.Check1[0]);
    EXPECT_EQ(form.Label8->text(), QStringLiteral(" 0"));

    clickBox(form.Check6[3]);
    EXPECT_EQ(form.Label8->text(), QStringLiteral(" 50000"));
    clickBox(form.Check6[3]);

    clickBox(form.Check1[1]);
    clickBox(form.Check2[3]);
    // The total is a sum across rows of the grid, and both the label and StakeSum must have it.
    EXPECT_EQ(form.Label8->text(), QStringLiteral(" 520"));
    EXPECT_EQ(form.StakeSum, 520);
    clickBox(form.Check1[1]);
    clickBox(form.Check2[3]);

    for (const auto* row : form.StakeRows())
        for (QCheckBox* b : *row)
            if (!b->isChecked()) clickBox(b);
    EXPECT_EQ(form.Label8->text(), QStringLiteral(" 122210"));
    // The boxes are collected first and then clicked once each. As all of them are ticked at this
    // point, the clicks take every stake off again and the sum must come back to exactly 0.
    std::vector<QCheckBox*> all;
    for (const auto* row : form.StakeRows())
        for (QCheckBox* b : *row) all.push_back(b);
    for (QCheckBox* b : all) clickBox(b);
    EXPECT_EQ(form.Label8->text(), QStringLiteral(" 0"));
    EXPECT_EQ(form.StakeSum, 0);
}

// The tick set by hand on Check3[2] must go, since the grid has to show the saved stake and
// nothing else. 60 comes back as two boxes of the first row, the first and the fourth.
TEST_F(VarprintoWindow, RestoringTheStakeTicksItsBoxesAndShowsTheTotal) {
    clickBox(form.Check3[2]);
    form.SavedStake = 60;
    form.RestoreStakeGrid();
    EXPECT_EQ(StakeTicks(form), (std::vector<std::vector<bool>>{{true, false, false, true},
                                                                 {false, false, false, false},
                                                                 {false, false, false, false},
                                                                 {false, false, false, false}}));
    EXPECT_EQ(form.Label8->text(), QStringLiteral(" 60"));

    // A saved stake of 0 is restored as well: it clears the ticks of the 60 and writes the zero,
    // rather than leaving the grid as it was.
    form.SavedStake = 0;
    form.RestoreStakeGrid();
    for (const auto& row : StakeTicks(form))
        for (bool ticked : row) EXPECT_FALSE(ticked);
    EXPECT_EQ(form.Label8->text(), QStringLiteral(" 0"));
}

// --- Settings save ------------------------------------------------------------------------------

TEST_F(VarprintoWindow, SavingWritesTheSettingsLine) {
    struct Case {
        const char* text1;
        const char* text2;
        int mark;
        // Empty fields are written as 0, so the nine untouched ones end the line as nine zeros. A
        // decimal comma becomes a point, as commas separate the items: "-5,5" is saved as -5.5.
        QByteArray line;
    } cases[] = {
        {"0", "0", 1, "0,0,60,1,0,0,0,0,0,0,0,0,0\r\n"},
        {"-5,5", "0", 1, "-5.5,0,60,1,0,0,0,0,0,0,0,0,0\r\n"},
        {"-5.5", "-53", 0, "-5.5,-53,60,0,0,0,0,0,0,0,0,0,0\r\n"},
    };
    for (const Case& c : cases) {
        form.Text1->setText(QString::fromUtf8(c.text1));
        form.Text2->setText(QString::fromUtf8(c.text2));
        form.Option2[size_t(c.mark)]->setChecked(true);
        form.Command3D3->click();
        EXPECT_EQ(read(settingsPath()), c.line) << c.text1;
    }
    EXPECT_TRUE(shown().empty());

    // A read-only file is replaced.
    QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    form.Text5->setText(QStringLiteral("45"));
    form.Command3D3->click();
    EXPECT_EQ(read(settingsPath()), QByteArray("-5.5,-53,45,0,0,0,0,0,0,0,0,0,0\r\n"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(VarprintoWindow, ASaveThatCannotWriteLeavesTheOldFile) {
    // A save that works comes first, so that there is an old file to compare with.
    form.Command3D3->click();
    const QByteArray old = read(settingsPath());
    ASSERT_EQ(old, QByteArray("0,0,60,1,0,0,0,0,0,0,0,0,0\r\n"));
    // Without a change the new line would equal the old one, and a file overwritten by mistake
    // would pass the check.
    form.Text1->setText(QStringLiteral("-5.5"));
    for (const SaveFault fault : kSaveFaults) {
        SCOPED_TRACE(Describe(fault));
        vplat::MsgBoxScript::clear();
        {
            // Lives only for this inner block, so it is destroyed before the message and the file
            // are checked. hit() confirms that the save really met the fault.
            FailingSaves failing(fault, 4);
            ASSERT_TRUE(failing.ok());
            form.Command3D3->click();
            EXPECT_TRUE(failing.hit());
        }
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, varprinto::SettingsSaveFailedMessage(settingsPath()));
        // The line before compares with the program's own function, so the start of the wording is
        // also checked as plain text here.
        EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("A beállítások mentése nem sikerült!")));
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
        EXPECT_EQ(shown()[0].title, kTitle);
        EXPECT_EQ(read(settingsPath()), old);
        // The pattern and the hidden flag also catch a file with a longer name left beside the
        // settings by the broken save.
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("bealltf*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("bealltf.txt")});
    }
}

// The key conversion writes the rows in the pick layout; a save that fails
// (the disk full, or its flush to the disk failing) says so and leaves the
// file before whole.
TEST_F(VarprintoWindow, KeyConversionSavesThePickLayoutOrSaysItFailed) {
    // A pick in the target layout has five digits, two places for the mark and "*". A single
    // letter takes the second place after a blank, while "12" fills both: "45678 12" becomes
    // "4567812*". The blank line is dropped.
    const QString source = write(QStringLiteral("regi.txt"), "12345 H 23456 D\r\n\r\n34567 V 45678 12\r\n");
    const QString target = folder.file(QStringLiteral("uj.txt"));
    const QByteArray converted("12345 H*23456 D*\r\n34567 V*4567812*\r\n");
    // The conversion opens two dialogs, and the queued names are taken in order: first the key to
    // read, then the file to write.
    vplat::FileDialogScript::setNextFile(source);
    vplat::FileDialogScript::setNextFile(target);
    form.SSCommand1->click();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(read(target), converted);
    EXPECT_EQ(form.Label4->text(), QStringLiteral(" 2"));

    // The source now has three rows. A save that got through would change both the target and the
    // count, so two rows and " 2" below show that neither was touched.
    write(QStringLiteral("regi.txt"), "12345 H 23456 D\r\n34567 V 45678 12\r\n56789 D 67890 H\r\n");
    for (const SaveFault fault : kSaveFaults) {
        SCOPED_TRACE(Describe(fault));
        vplat::MsgBoxScript::clear();
        // Both names are queued again for each fault, as the round before has used its own.
        vplat::FileDialogScript::setNextFile(source);
        vplat::FileDialogScript::setNextFile(target);
        {
            FailingSaves failing(fault, 4);
            ASSERT_TRUE(failing.ok());
            form.SSCommand1->click();
            EXPECT_TRUE(failing.hit());
        }
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, keyfile::SaveFailedMessage(target));
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(read(target), converted);
        EXPECT_EQ(form.Label4->text(), QStringLiteral(" 2"));
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("uj*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("uj.txt")});
    }
}

// A key file at the bound of its kind converts to more bytes than a key file
// may hold (each pick grows from six characters to eight): the converted key
// is not saved, as a save that cannot write, and the file before stays.
TEST_F(VarprintoWindow, AConvertedKeyTooBigToLoadIsNotSaved) {
    // Rows of twenty picks without blanks and "*", as many as the bound
    // takes: in the pick layout each row is a third longer.
    QByteArray row;
    // Each pick is five digits and a letter, so a row is 20 * 6 + 2 = 122 bytes. In the pick
    // layout it is 20 * 8 + 2 = 162. The remainder by 3 only varies the letter.
    for (int pick = 1; pick <= 20; ++pick) row += QByteArray::number(12300 + pick) + "HDV"[pick % 3];
    row += "\r\n";
    // The whole-number division rounds down, so the source ends within one row of the bound and
    // does not pass it. That keeps the source loadable while its converted form is too big.
    const QString source = write(QStringLiteral("regi.txt"), row.repeated(filesize::kKey / row.size()));
    ASSERT_LE(QFileInfo(source).size(), filesize::kKey);
    // The target exists beforehand with one short row, and the label is set by hand to match. Both
    // must still be there after the refused save.
    const QString target = write(QStringLiteral("uj.txt"), "12345 H*\r\n");
    form.Label4->setText(QStringLiteral(" 1"));
    vplat::FileDialogScript::setNextFile(source);
    vplat::FileDialogScript::setNextFile(target);
    form.SSCommand1->click();
    // Two dialogs show that the source was accepted and the target was asked for, so the refusal
    // belongs to the save and not to the reading.
    ASSERT_EQ(vplat::FileDialogScript::shown().size(), 2u);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, keyfile::SaveFailedMessage(target));
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
    EXPECT_EQ(read(target), QByteArray("12345 H*\r\n"));
    EXPECT_EQ(form.Label4->text(), QStringLiteral(" 1"));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("uj*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("uj.txt")});
}

// The settings file holds the fields' numbers, not their texts: fields of
// the longest texts, and of the numbers with the most digits, still give a
// file that the next start reads whole.
TEST_F(VarprintoWindow, TheLongestSettingsAreSavedAndReadBack) {
    const QString tiny = QStringLiteral("-4.9406564584124654e-324");  // the most decimals
    // The value has 309 digits before the decimal point, so twelve of them make a long line.
    const QString huge = QStringLiteral("-1e308");                    // the most digits
    for (const QString& number : {tiny, huge}) {
        SCOPED_TRACE(number.toStdString());
        // The number is followed by x up to 32767 characters, the default limit of a QLineEdit.
        // The reading of the number stops at the first x, so the padding must not reach the file.
        const QString text = number + QString(32767 - number.size(), u'x');
        for (QLineEdit* field : SettingsFields(form)) field->setText(text);
        // Confirms that the padded text was not cut on its way into the field.
        ASSERT_EQ(form.Text14->text().size(), 32767);
        form.Option2[2]->setChecked(true);
        form.Command3D3->click();
        EXPECT_TRUE(shown().empty());
        EXPECT_LE(QFileInfo(settingsPath()).size(), filesize::kOneLine);

        const std::unique_ptr<varprinto::Form1> next = startWithSettings(read(settingsPath()));
        EXPECT_EQ(SelectedMark(*next), 2);
        // Compares values, not texts, as the number may be shown in another form than it was
        // typed. Text5 takes part too, because its value is not 0 and so is not replaced by 60.
        // The loop variable hides the fixture's read() in this statement.
        for (const QString& read : SettingsTexts(*next)) EXPECT_EQ(Val(read), Val(number)) << read.toStdString();
    }
}

TEST_F(VarprintoWindow, TheNextStartShowsTheSavedSettings) {
    // One text for each of the twelve settings fields, in their order, with decimal commas and
    // points mixed. The third is 0 on purpose, as Text5 treats that value differently.
    const QStringList set = {"-5,5", "-53", "0", "1,5", "-2", "3", "4", "5", "6", "7", "8", "0.25"};
    const auto fields = SettingsFields(form);
    for (size_t i = 0; i < fields.size(); ++i) fields[i]->setText(set[qsizetype(i)]);
    form.Option2[2]->setChecked(true);
    form.Command3D3->click();
    EXPECT_EQ(read(settingsPath()), QByteArray("-5.5,-53,0,2,1.5,-2,3,4,5,6,7,8,0.25\r\n"));

    form.hide();
    const std::unique_ptr<varprinto::Form1> next = startWithSettings(read(settingsPath()));
    // Text5 was saved as 0 and comes back as 60: the replacement happens when the line is read,
    // not when it is written. Commas come back as points.
    EXPECT_EQ(SettingsTexts(*next), (QStringList{"-5.5", "-53", "60", "1.5", "-2", "3", "4", "5", "6", "7", "8", "0.25"}));
    EXPECT_EQ(SelectedMark(*next), 2);

    // And "x" comes back as "x".
    next->Option2[0]->setChecked(true);
    // This save is made by the second window from the values it read itself, so the third start
    // checks a second round through the file.
    next->Command3D3->click();
    const std::unique_ptr<varprinto::Form1> third = startWithSettings(read(settingsPath()));
    EXPECT_EQ(SelectedMark(*third), 0);
    EXPECT_TRUE(shown().empty());
}

// --- Row deletion, the key view, leaving ------------------------------------------------------

TEST_F(VarprintoWindow, DeletingTheSelectedRow) {
    // No key is loaded yet, so the list is empty as well as unselected; both situations give the
    // same message.
    form.Command1->click();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Nincs listasor kiválasztva "));
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
    EXPECT_EQ(shown()[0].title, kTitle);

    const QStringList rows = rowsOf(2, 5);
    loadLines(rows);
    vplat::MsgBoxScript::clear();
    form.Command1->click();  // loaded, but no row selected
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Nincs listasor kiválasztva "));
    EXPECT_EQ(form.List1->ListCount(), 5);

    // The lists that lie over the key lose the same row, where they have it.
    for (const QString& r : rows) form.List2->AddItem(QStringLiteral("2:") + r);
    // Only two rows, so the list has none at index 2. Deleting the third key row must leave it
    // alone and not fail.
    form.List3->AddItem(QStringLiteral("3:a"));
    form.List3->AddItem(QStringLiteral("3:b"));
    vplat::MsgBoxScript::clear();
    clickRow(form.List1, 2);
    ASSERT_EQ(form.List1->ListIndex(), 2);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("3"));
    form.Command1->click();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.List1->Items(), (QStringList{rows[0], rows[1], rows[3], rows[4]}));
    EXPECT_EQ(form.List2->Items(), (QStringList{"2:" + rows[0], "2:" + rows[1], "2:" + rows[3], "2:" + rows[4]}));
    EXPECT_EQ(form.List3->Items(), (QStringList{"3:a", "3:b"}));
    // After a deletion Label9 shows the number of rows left, not the number of the row clicked: 3
    // becomes 4 here. Label4 keeps the count from the load, 5.
    EXPECT_EQ(form.Label9->text(), QStringLiteral("4"));
    EXPECT_EQ(form.Label4->text(), QStringLiteral(" 5"));

    // The last row.
    clickRow(form.List1, 3);
    // The deleted row was at the end, so the index just used is no longer valid in the shorter
    // list. Three rows remain, and Label9 shows that.
    form.Command1->click();
    EXPECT_EQ(form.List1->Items(), (QStringList{rows[0], rows[1], rows[3]}));
    EXPECT_EQ(form.List3->ListCount(), 2);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("3"));
}

TEST_F(VarprintoWindow, TheKeyRowsComeBackIntoView) {
    loadLines(rowsOf(2, 3));
    // The state is set up by hand: a row selected, the key list hidden and List2 in its place. The
    // selection is needed so that its removal can be seen.
    form.List1->SetListIndex(1);
    form.List1->hide();
    form.List2->show();
    // The handler is called directly, since its button is among the widgets that are hidden at
    // start-up. It swaps the lists and drops the selection but keeps the rows.
    form.Command3D7_Click();
    EXPECT_TRUE(form.List1->isVisible());
    EXPECT_EQ(form.List1->ListIndex(), -1);
    EXPECT_FALSE(form.List2->isVisible());
    EXPECT_EQ(form.List1->ListCount(), 3);
}

TEST_F(VarprintoWindow, KilepEndsTheProgramWithoutAQuestion) {
    // The count is compared with its value before the click, so ends of the program counted
    // earlier do not matter.
    const int before = vplat::EndProgramCount();
    form.Command3D2->click();
    EXPECT_EQ(vplat::EndProgramCount(), before + 1);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
