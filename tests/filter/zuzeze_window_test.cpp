// The filtering program's window as the user drives it: the event check
// boxes, the key load through the open dialog, the row filters, the key save
// with the last-key path file, and the hover help.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/filesizes.h"
#include "common/keyfile.h"
#include "filter/form1.h"
#include "platform/filedialog.h"
#include "platform/hoverhelp.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/twips.h"
#include "tests/support/hugefile.h"
#include "tests/support/idle.h"
#include "tests/support/mouse.h"
#include "tests/support/namedpipe.h"
#include "tests/support/programfolder.h"
#include "tests/support/savefault.h"
#include "tests/support/zuzezewindowtest.h"

using vplat::MsgBoxScript::shown;

namespace {

using ZuzezeWindow = ZuzezeWindowTest;

TEST_F(ZuzezeWindow, StartUp) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("    VARMOLA web  kulcsokra szűrő használata") + QString(52, u' ') +
                                      QStringLiteral("Morvik-Soft/2018"));
    ASSERT_EQ(form.Check3D1.size(), 48u);
    // Three columns of sixteen, placed from box 0.
    EXPECT_EQ(vplat::LeftTw(form.Check3D1[16]), 970);
    EXPECT_EQ(vplat::LeftTw(form.Check3D1[32]), 1805);
    EXPECT_EQ(vplat::TopTw(form.Check3D1[15]), 4260);
    EXPECT_EQ(vplat::TopTw(form.Check3D1[47]), 4260);
    EXPECT_EQ(vplat::TopTw(form.Check3D1[17]), 135 + 275);
    // The two key lists side by side; the distribution table takes the
    // loaded key's place.
    const auto rectTw = [](const QWidget* w) {
        return QRect(vplat::LeftTw(w), vplat::TopTw(w), vplat::WidthTw(w), vplat::HeightTw(w));
    };
    EXPECT_EQ(rectTw(form.List1), QRect(2820, 810, 3270, 2985));
    EXPECT_EQ(rectTw(form.List2), QRect(6225, 810, 3270, 2985));
    EXPECT_EQ(rectTw(form.List3), rectTw(form.List1));
    for (QCheckBox* b : form.Check3D1) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_FALSE(b->isChecked());
    }
    EXPECT_TRUE(form.Option3D1[0]->isChecked());
    EXPECT_FALSE(form.List3->isVisible());
    for (QLabel* l : {form.Label4[0], form.Label4[1], form.Label6, form.Label9, form.Label10})
        EXPECT_TRUE(l->text().isEmpty());
    EXPECT_TRUE(form.Panel3D1->Caption().isEmpty());

    // Before any key a click leaves a box unticked and the count empty.
    clickBox(3);
    EXPECT_FALSE(form.Check3D1[3]->isChecked());
    EXPECT_TRUE(form.Label10->text().isEmpty());
}

TEST_F(ZuzezeWindow, LoadSortsPicksAndRowsAndNumbersTheEvents) {
    loadRows({"00500 V*00012 H*", "00012 D*00007 H*", "00007 V*00500 D*"});
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.List1->Items(), (QStringList{"00007 H*00012 D*", "00007 V*00500 D*", "00012 H*00500 V*"}));
    EXPECT_EQ(form.Label4[0]->text(), QStringLiteral(" 3"));
    EXPECT_EQ(form.Label6->text(), QStringLiteral("2"));
    EXPECT_EQ(form.Label9->text(), QStringLiteral("3"));
    EXPECT_EQ(form.EventCount, 3);
    EXPECT_EQ(form.TipCellCount, 9);
    // Numbered in the order of first appearance in the sorted list.
    EXPECT_EQ(form.EventIndex[7], 1);
    EXPECT_EQ(form.EventIndex[12], 2);
    EXPECT_EQ(form.EventIndex[500], 3);
    EXPECT_EQ(captions().mid(0, 4), (QStringList{"7", "12", "500", ""}));
    EXPECT_EQ(form.MarkedIds[1], 7.0f);
    EXPECT_EQ(form.MarkedIds[3], 500.0f);
    EXPECT_EQ(form.MarkedIds[4], 0.0f);

    // The click rule: ticked captioned boxes are the favourites.
    clickBox(1);
    clickBox(2);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("2"));
    EXPECT_EQ(form.MarkedIds[1], 0.0f);
    EXPECT_EQ(form.MarkedIds[2], 12.0f);
    EXPECT_EQ(form.MarkedIds[3], 500.0f);
    clickBox(1);
    clickBox(2);
    EXPECT_EQ(form.Label10->text(), QStringLiteral("0"));
    clickBox(5);  // no caption: undone, nothing else
    EXPECT_FALSE(form.Check3D1[5]->isChecked());
    EXPECT_EQ(form.Label10->text(), QStringLiteral("0"));
}

TEST_F(ZuzezeWindow, FiftyEventsFillTheBoxesWithTheSmallest) {
    QStringList rows;
    for (int i = 50; i >= 1; --i) rows << QStringLiteral("%1 H*").arg(i * 10, 5, 10, QLatin1Char('0'));
    loadRows(rows);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("50"));
    const QStringList c = captions();
    EXPECT_EQ(c[0], QStringLiteral("10"));
    EXPECT_EQ(c[16], QStringLiteral("170"));
    EXPECT_EQ(c[47], QStringLiteral("480"));
}

TEST_F(ZuzezeWindow, AFaultyKeyLeavesThePreviousKeyWhole) {
    loadRows({"10001 H*10002 D*"});
    form.Text1->setText(QStringLiteral("1"));
    form.List2->ReplaceItems({QStringLiteral("10001 H*10002 D*")});
    const QStringList before = form.List1->Items();
    struct Case {
        QByteArray file;
        QString message;
    } cases[] = {
        {"10001 H*10003 D*\r\n30000 H*23456 VX\r\n", QStringLiteral("Hibás kulcsformátun !")},
        {"10001 H*10003 D\r\n", QStringLiteral("Hibás kulcsformátun !")},
        {"10001 H*\r\n10001 h*\r\n", QStringLiteral("Csak * H, D, V * kimenetelű kulcsokra szűr! Hibás sor: 2\r\n10001 h*")},
        // A comma makes two items: the counter runs ahead of the lines.
        {"10001 H*,10002 D*\r\n10003 X*\r\n", QStringLiteral("Csak * H, D, V * kimenetelű kulcsokra szűr! Hibás sor: 3\r\n10003 X*")},
    };
    for (const Case& c : cases) {
        vplat::MsgBoxScript::clear();
        load(write(QStringLiteral("rossz.txt"), c.file));
        ASSERT_EQ(shown().size(), 1u) << c.file.constData();
        EXPECT_EQ(shown()[0].text, c.message);
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown()[0].title, QStringLiteral("Morvik-Soft/2018"));
        EXPECT_EQ(form.List1->Items(), before);
        EXPECT_EQ(form.List2->ListCount(), 1);
        EXPECT_EQ(form.Text1->text(), QStringLiteral("1"));
        EXPECT_EQ(form.Label9->text(), QStringLiteral("2"));
        EXPECT_FALSE(vplat::HourglassShown());
    }
    // Cancelled: nothing changes either.
    vplat::FileDialogScript::setNextCancel();
    form.Command3D3->click();
    EXPECT_EQ(form.List1->Items(), before);
}

TEST_F(ZuzezeWindow, ALoadEmptiesTheFilteredKeyOfTheKeyBefore) {
    loadRows({"10001 H*10002 D*", "10001 D*10002 D*"});
    form.Command3D6->click();
    ASSERT_EQ(form.List2->ListCount(), 2);
    loadRows({"20001 H*"});
    EXPECT_EQ(form.List2->ListCount(), 0);
    EXPECT_TRUE(form.Label4[1]->text().isEmpty());
}

// The same key loaded twenty times, filtered in between: each load leaves
// exactly that key, its numbering and no filtered key (in the sanitizer
// build, whatever a load left unfreed is reported when the test ends).
TEST_F(ZuzezeWindow, LoadingAKeyAgainAndAgainHoldsOneKey) {
    QStringList rows;
    for (int r = 0; r < 2000; ++r) {
        QString row;
        for (int p = 0; p < 20; ++p)
            row += QStringLiteral("%1 %2*").arg(10000 + p * 100 + r % 100).arg(QChar(u"HDV"[(r + p) % 3]));
        rows << row;
    }
    loadRows(rows);
    const QStringList loaded = form.List1->Items();
    const int events = form.EventCount;
    ASSERT_EQ(loaded.size(), 2000);
    const QString path = folder.file(QStringLiteral("kulcs.txt"));
    for (int n = 2; n <= 20; ++n) {
        form.Command3D6->click();
        load(path);
        ASSERT_EQ(form.List1->ListCount(), 2000) << "load " << n;
    }
    EXPECT_EQ(form.List1->Items(), loaded);
    EXPECT_EQ(form.EventCount, events);
    EXPECT_EQ(form.List2->ListCount(), 0);
    EXPECT_TRUE(vplat::MsgBoxScript::shown().empty());
}

TEST_F(ZuzezeWindow, TheOpenDialogStartsAtTheKeySavedLast) {
    struct Case {
        QByteArray filenev;
        QString initDir;
        QString fileName;
    } cases[] = {
        {"/home/jatekos/Kulcsok, 2026/k1.txt\r\n", QStringLiteral("/home/jatekos/Kulcsok, 2026/"), QStringLiteral("k1.txt")},
        {"\"/tmp/a b/k2.txt\"\r\n", QStringLiteral("/tmp/a b/"), QStringLiteral("k2.txt")},
        {"k3.txt\r\n", folder.path(), QStringLiteral("k3.txt")},
        {"", folder.path(), QString()},
    };
    for (const Case& c : cases) {
        write(QStringLiteral("filenev.txt"), c.filenev);
        vplat::FileDialogScript::clear();
        vplat::FileDialogScript::setNextCancel();
        form.Command3D3->click();
        ASSERT_EQ(vplat::FileDialogScript::shown().size(), 1u);
        const vplat::ShownDialog& d = vplat::FileDialogScript::shown()[0];
        EXPECT_FALSE(d.save);
        EXPECT_EQ(d.initDir, c.initDir) << c.filenev.constData();
        EXPECT_EQ(d.fileName, c.fileName) << c.filenev.constData();
        EXPECT_EQ(d.filter, QStringLiteral("Minden(*.*)|*.*|Text(*.txt)|*.txt"));
        EXPECT_EQ(d.defaultExt, QStringLiteral("txt"));
    }
}

// A named pipe where a file is read is a file that cannot be read, and the
// load does not wait for anyone to write into it: in place of the last-key
// path file the dialog opens in the program folder; chosen as the key, it
// ends the load silently, as a file that cannot be opened does.
TEST_F(ZuzezeWindow, ANamedPipeIsAFileThatCannotBeRead) {
    loadRows({"10001 H*10002 D*"});
    const QStringList before = form.List1->Items();
    {
        const NamedPipe lastKeyPath(folder.file(QStringLiteral("filenev.txt")));
        ASSERT_TRUE(lastKeyPath.ok());
        vplat::FileDialogScript::clear();
        vplat::FileDialogScript::setNextCancel();
        EXPECT_TRUE(lastKeyPath.returnsAlone([&] { form.Command3D3->click(); }));
        ASSERT_EQ(vplat::FileDialogScript::shown().size(), 1u);
        EXPECT_EQ(vplat::FileDialogScript::shown()[0].initDir, folder.path());
        QFile::remove(folder.file(QStringLiteral("filenev.txt")));
    }
    const NamedPipe key(folder.file(QStringLiteral("cso.txt")));
    ASSERT_TRUE(key.ok());
    vplat::FileDialogScript::setNextFile(folder.file(QStringLiteral("cso.txt")));
    EXPECT_TRUE(key.returnsAlone([&] { form.Command3D3->click(); }));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.List1->Items(), before);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("2"));
    EXPECT_FALSE(vplat::HourglassShown());
}

// A file far bigger than any of its kind cannot be read, and is not read:
// in place of the last-key path file the dialog opens in the program folder;
// chosen as the key, it ends the load silently.
TEST_F(ZuzezeWindow, AFileTooBigForItsKindIsAFileThatCannotBeRead) {
    loadRows({"10001 H*10002 D*"});
    const QStringList before = form.List1->Items();
    ASSERT_TRUE(MakeHugeFile(folder.file(QStringLiteral("filenev.txt"))));
    vplat::FileDialogScript::clear();
    vplat::FileDialogScript::setNextCancel();
    form.Command3D3->click();
    ASSERT_EQ(vplat::FileDialogScript::shown().size(), 1u);
    EXPECT_EQ(vplat::FileDialogScript::shown()[0].initDir, folder.path());

    const QString key = folder.file(QStringLiteral("nagy.txt"));
    ASSERT_TRUE(MakeHugeFile(key));
    loadRows({"10001 H*10002 D*"});
    load(key);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.List1->Items(), before);
    EXPECT_EQ(form.Label9->text(), QStringLiteral("2"));
    EXPECT_FALSE(vplat::HourglassShown());
}

// A key saved with a byte-order mark is read in its encoding: its first row
// does not begin with the mark's bytes.
TEST_F(ZuzezeWindow, AKeyWithAByteOrderMarkLoads) {
    const QString rows = QStringLiteral("20002 D*10001 H*\r\n10001 V*20002 H*\r\n");
    const QByteArray utf16(reinterpret_cast<const char*>(rows.utf16()), rows.size() * 2);
    const QByteArray cases[] = {"\xEF\xBB\xBF" + rows.toLatin1(), QByteArray("\xFF\xFE") + utf16};
    for (const QByteArray& bytes : cases) {
        vplat::MsgBoxScript::clear();
        load(write(QStringLiteral("jelolt.txt"), bytes));
        EXPECT_TRUE(shown().empty()) << bytes.left(3).toHex().constData();
        EXPECT_EQ(form.List1->Items(), (QStringList{"10001 H*20002 D*", "10001 V*20002 H*"}));
        EXPECT_EQ(form.Label9->text(), QStringLiteral("2"));
    }
}

TEST_F(ZuzezeWindow, FiltersThroughTheWindow) {
    // No key: the message, nothing else; "Tapadás" keeps the minimum then.
    form.Text1->setText(QStringLiteral("3"));
    for (QPushButton* b : {form.Command3D4, form.Command3D6, form.Command3D9}) {
        vplat::MsgBoxScript::clear();
        b->click();
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, QStringLiteral("Nincs kulcs betöltve !"));
    }
    EXPECT_EQ(form.Text1->text(), QStringLiteral("3"));
    EXPECT_TRUE(form.Text2->text().isEmpty());

    loadRows({"10001 H*10002 H*10003 D*", "10001 D*10002 D*10003 D*", "10001 H*10002 D*10003 H*"});
    // The maximum defaults to the event count and is shown.
    form.Option3D1[1]->setChecked(true);
    form.Text1->setText(QStringLiteral("2"));
    form.Command3D6->click();
    EXPECT_EQ(form.Text2->text(), QStringLiteral("3"));
    EXPECT_EQ(form.List2->Items(), QStringList{QStringLiteral("10001 D*10002 D*10003 D*")});
    EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("1"));

    // A typed maximum of 0 takes the event count too.
    form.Text2->setText(QStringLiteral("0"));
    form.Command3D6->click();
    EXPECT_EQ(form.Text2->text(), QStringLiteral("3"));
    EXPECT_EQ(form.List2->ListCount(), 1);

    // Maximum below the minimum: nothing changes.
    form.Text1->setText(QStringLiteral("5"));
    form.Command3D6->click();
    EXPECT_EQ(form.List2->ListCount(), 1);

    // "Tapadás" empties the minimum; the longest run of H at most 1.
    form.Option3D1[0]->setChecked(true);
    form.Text2->setText(QStringLiteral("1"));
    form.Command3D9->click();
    EXPECT_TRUE(form.Text1->text().isEmpty());
    EXPECT_EQ(form.List2->Items(), (QStringList{"10001 D*10002 D*10003 D*", "10001 H*10002 D*10003 H*"}));

    // Right after the load every boxed event is a favourite; after a click
    // only the ticked ones.
    form.Text1->setText(QStringLiteral("3"));
    form.Text2->setText(QStringLiteral("3"));
    form.Command3D4->click();
    EXPECT_EQ(form.List2->ListCount(), 3);
    clickBox(0);
    form.Text1->setText(QStringLiteral("1"));
    form.Text2->setText(QStringLiteral("1"));
    form.Command3D4->click();
    EXPECT_EQ(form.List2->ListCount(), 3);
    form.Text1->setText(QStringLiteral("2"));
    form.Text2->setText(QStringLiteral("3"));
    form.Command3D4->click();
    EXPECT_EQ(form.List2->ListCount(), 0);
    EXPECT_EQ(form.Label4[1]->text(), QStringLiteral("0"));
}

TEST_F(ZuzezeWindow, ClearingMarksAndBounds) {
    loadRows({"10001 H*10002 H*10003 D*"});
    for (int i : {0, 1, 2}) clickBox(i);
    form.Text1->setText(QStringLiteral("1"));
    form.Text2->setText(QStringLiteral("2"));
    form.Option3D1[2]->setChecked(true);
    form.Command3D5->click();
    EXPECT_TRUE(form.Text1->text().isEmpty());
    EXPECT_TRUE(form.Text2->text().isEmpty());
    EXPECT_TRUE(form.Label10->text().isEmpty());
    EXPECT_EQ(captions().mid(0, 3), (QStringList{"10001", "10002", "10003"}));
    for (int k = 1; k <= 48; ++k) EXPECT_EQ(form.MarkedIds[size_t(k)], 0.0f);
    for (QCheckBox* b : form.Check3D1) EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(form.Option3D1[2]->isChecked());
    EXPECT_EQ(form.List1->ListCount(), 1);

    form.Text1->setText(QStringLiteral("1"));
    form.Text2->setText(QStringLiteral("2"));
    QTest::mouseDClick(form.Text1, Qt::LeftButton);
    EXPECT_TRUE(form.Text1->text().isEmpty());
    EXPECT_EQ(form.Text2->text(), QStringLiteral("2"));
    QTest::mouseDClick(form.Text2, Qt::LeftButton);
    EXPECT_TRUE(form.Text2->text().isEmpty());
}

TEST_F(ZuzezeWindow, SaveWritesTheFilteredOrTheLoadedKeyAndRecordsItsPath) {
    form.Command3D2->click();  // nothing to save: no dialog
    EXPECT_TRUE(vplat::FileDialogScript::shown().empty());

    loadRows({"10002 H*", "10001 D*", "10003 H*"});
    const QString first = folder.file(QStringLiteral("betoltott.txt"));
    vplat::FileDialogScript::setNextFile(first);
    form.Command3D2->click();
    EXPECT_EQ(read(first), QByteArray("10001 D*\r\n10002 H*\r\n10003 H*\r\n"));
    EXPECT_EQ(read(folder.file(QStringLiteral("filenev.txt"))), (first + QStringLiteral("\r\n")).toLocal8Bit());
    const vplat::ShownDialog& d = vplat::FileDialogScript::shown().back();
    EXPECT_TRUE(d.save);
    EXPECT_EQ(d.initDir, folder.path());
    EXPECT_EQ(d.fileName, QStringLiteral("vkulcs.txt"));
    EXPECT_TRUE(d.overwritePrompt);

    form.Text1->setText(QStringLiteral("1"));
    form.Command3D6->click();  // the rows with an H
    ASSERT_EQ(form.List2->ListCount(), 2);
    const QString second = folder.file(QStringLiteral("szurt"));
    vplat::FileDialogScript::setNextFile(second);
    form.Command3D2->click();
    EXPECT_EQ(read(second + QStringLiteral(".txt")), QByteArray("10002 H*\r\n10003 H*\r\n"));
    EXPECT_EQ(read(folder.file(QStringLiteral("filenev.txt"))), (second + QStringLiteral(".txt\r\n")).toLocal8Bit());

    // Cancelled: the path file stays.
    vplat::FileDialogScript::setNextCancel();
    form.Command3D2->click();
    EXPECT_EQ(read(folder.file(QStringLiteral("filenev.txt"))), (second + QStringLiteral(".txt\r\n")).toLocal8Bit());

    // A save that cannot write: the message, the old key file and the path
    // file stay as they were.
    for (const SaveFault fault : kSaveFaults) {
        SCOPED_TRACE(Describe(fault));
        vplat::MsgBoxScript::clear();
        vplat::FileDialogScript::setNextFile(first);
        {
            FailingSaves failing(fault, 4);
            ASSERT_TRUE(failing.ok());
            form.Command3D2->click();
            EXPECT_TRUE(failing.hit());
        }
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("A kulcs mentése nem sikerült!")));
        EXPECT_EQ(read(first), QByteArray("10001 D*\r\n10002 H*\r\n10003 H*\r\n"));
        EXPECT_EQ(read(folder.file(QStringLiteral("filenev.txt"))), (second + QStringLiteral(".txt\r\n")).toLocal8Bit());
    }

    // The key saved into another folder, the flush failing in the program
    // folder: the path file keeps the path before, silently.
    vplat::MsgBoxScript::clear();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString third = elsewhere.filePath(QStringLiteral("harmadik.txt"));
    vplat::FileDialogScript::setNextFile(third);
    {
        const FlushFault pathFileFlush(folder.path());
        form.Command3D2->click();
        EXPECT_GE(pathFileFlush.failures(), 1);
    }
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(read(third), QByteArray("10002 H*\r\n10003 H*\r\n"));
    EXPECT_EQ(read(folder.file(QStringLiteral("filenev.txt"))), (second + QStringLiteral(".txt\r\n")).toLocal8Bit());
}

// A key that loads at the very bound of a key file, with LF line ends, takes
// more bytes saved with CR LF than a key file may hold: the save is refused
// as a save that cannot write, and no file that no program would load is
// left in place of the old one.
TEST_F(ZuzezeWindow, AKeyWhoseFileWouldBeTooBigToLoadIsNotSaved) {
    // Rows of twenty picks with LF line ends, as many as the bound takes:
    // saved with CR LF, one byte more a row, the file would be too big.
    QByteArray row;
    for (int pick = 1; pick <= 20; ++pick) row += QByteArray::number(10000 + pick) + " " + "HDV"[pick % 3] + "*";
    row += '\n';
    const qsizetype rows = filesize::kKey / row.size();
    const QByteArray bytes = row.repeated(rows);
    ASSERT_LE(bytes.size(), filesize::kKey);
    ASSERT_GT(bytes.size() + rows, filesize::kKey);
    load(write(QStringLiteral("nagy.txt"), bytes));
    ASSERT_TRUE(shown().empty());
    ASSERT_EQ(form.List1->ListCount(), rows);

    const QString target = write(QStringLiteral("mentett.txt"), "10001 H*\r\n");
    const QString pathFile = write(QStringLiteral("filenev.txt"), "C:\\regi.txt\r\n");
    vplat::FileDialogScript::setNextFile(target);
    form.Command3D2->click();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, keyfile::SaveFailedMessage(target));
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
    EXPECT_EQ(read(target), QByteArray("10001 H*\r\n"));
    EXPECT_EQ(read(pathFile), QByteArray("C:\\regi.txt\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("mentett*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("mentett.txt")});
    EXPECT_EQ(form.List1->ListCount(), rows);
}

TEST_F(ZuzezeWindow, HoverHelpInTheStatusPanel) {
    ASSERT_TRUE(vtest::MoveMouse(form.Command3D1));
    EXPECT_EQ(form.Panel3D1->Caption(), QStringLiteral("A program befejezése !"));
    ASSERT_TRUE(vtest::MoveMouse(form.List1));  // no text: the panel keeps it
    EXPECT_EQ(form.Panel3D1->Caption(), QStringLiteral("A program befejezése !"));
    ASSERT_TRUE(vtest::MoveMouse(form.Check3D1[40]));
    EXPECT_EQ(form.Panel3D1->Caption(),
              QStringLiteral("Itt lehet bejelölni, hogy mely események a kiválasztottak-kiemeltek !"));
    ASSERT_TRUE(vtest::MoveMouse(form.Option3D1[2]));
    EXPECT_EQ(form.Panel3D1->Caption(),
              QStringLiteral("Itt lehet kiválasztani, hogy milyen kimenetelre vizsgálja a minimum, maximum feltételeket !"));
    ASSERT_TRUE(vtest::MoveMouse(&form, QPoint(form.width() - 3, vplat::Px(4700))));  // bare window
    EXPECT_TRUE(form.Panel3D1->Caption().isEmpty());
}

TEST_F(ZuzezeWindow, KilepEndsTheProgramWithoutAQuestion) {
    form.List2->ReplaceItems({QStringLiteral("10001 H*")});
    const int before = vplat::EndProgramCount();
    form.Command3D1->click();
    EXPECT_EQ(vplat::EndProgramCount(), before + 1);
    EXPECT_TRUE(shown().empty());
}

}  // namespace
