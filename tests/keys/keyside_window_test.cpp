// The work on a built key as the user drives it in the main window: saving
// the key file, Min-Max trimming and the key restore, choosing fixed picks
// from the offer table and appending them to every key row.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

#include "main/form1.h"
#include "main/keys/keyedit.h"
#include "platform/filedialog.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/tabcontrol.h"
#include "tests/support/mainwindowtest.h"
#include "tests/support/savefault.h"

using vplat::MsgBoxScript::shown;

namespace {

// The message checks for a failed save and for a rejected append both compare the box title with
// this text.
const QString kTitle = QStringLiteral("Morvik-Soft/2018");

// The offer side that the fixed-pick selection may change.
struct OfferState {
    QStringList offer;
    // Both tables are stored flat, row after row with five cells each, so cell (r, c) of the offer
    // table lies at r * 5 + c. A table of 4 rows gives 20 entries, and the picture flags use the
    // same index.
    std::vector<QString> table, fixTable;
    std::vector<bool> pictures;
    int rows = 0, offerRowCount = 0, fixCount = 0, markedCount = 0;
    QString label1, label2, label9;
    std::vector<qint16> oddsMarks, resultMarks;
};

// The fixture drives the real form through clicks and text fields and then reads its lists, labels
// and grids. The builder helpers check their own result, so a test that starts from them can rely
// on the row order and the odds they state.
class KeySideWindow : public MainWindowTest {
protected:
    // The dialog script is shared by all tests in the process, so it is cleared here and again in
    // TearDown. A path that was scripted but not used, as when saving an empty key, would
    // otherwise answer the dialog of a later test.
    void SetUp() override {
        MainWindowTest::SetUp();
        vplat::FileDialogScript::clear();
    }
    void TearDown() override {
        vplat::FileDialogScript::clear();
        MainWindowTest::TearDown();
    }

    // Offer rows "id outcome name odds*group", converted into the table.
    void convert(const QStringList& rows) {
        // List5 is emptied first because AddItems appends. Tests that call this in a loop count on
        // each call replacing the whole offer; without the Clear the row numbers given to mark()
        // and fix() would no longer match.
        form.List5->Clear();
        form.List5->AddItems(rows);
        form.Command2->click();
    }
    // Rows count from 1, since row 0 is the header, and column 3 holds the odds. Which kind of
    // mark the click sets depends on the Option1 button checked at that moment.
    void mark(std::initializer_list<int> tableRows) {
        for (int r : tableRows) form.Grid1->ClickCell(r, 3);
    }
    // A whole-row selection of an offer-table row, then "Fix kijelölés".
    void fix(int tableRow) {
        // A click in column 0 selects all five columns, which Command22 needs; a click in another
        // column selects one cell and fixes nothing. Each fix rebuilds the table without that row,
        // so in a series of calls the later numbers refer to the shortened table.
        form.Grid1->ClickCell(tableRow, 0);
        form.Command22->click();
    }
    // Odds texts in the lists are padded to a common width. Stripping the blanks lets a test state
    // plain numbers such as "3.00", and tests that care about the padding compare the untrimmed
    // items instead.
    static QStringList trimmed(const QStringList& l) {
        QStringList out;
        for (const QString& s : l) out << s.trimmed();
        return out;
    }
    // This compares characters, not values: the bare texts "10.00" and "9.00" would come out in
    // that order. The expected List6 content is therefore built from the padded texts exactly as
    // they stand in the lists.
    static QStringList sortedCopy(QStringList l) {
        std::sort(l.begin(), l.end());
        return l;
    }
    // Width 10 is also what the append test demands of the odds texts the form writes, so texts
    // made here compare equal to the form's own.
    QString padded(const char* odds) { return form.PadToWidth(QLatin1String(odds), 10); }
    QStringList padded(std::initializer_list<const char*> odds) {
        QStringList out;
        for (const char* o : odds) out << padded(o);
        return out;
    }
    // A key as a builder leaves it: rows, odds texts and both snapshots.
    void setKey(const QStringList& rows, const QStringList& odds) {
        // ReplacePairs takes the key rows and their odds as line pairs, and the odds are
        // afterwards found in List3. List13 and List10 are the snapshots the restore reads.
        // Label11 is not set here, so a test that watches it must give it a value itself.
        form.List1->ReplacePairs(rows, odds);
        form.List13->ReplaceItems(rows);
        form.List10->ReplaceItems(odds);
        form.List6->ReplaceItems(odds);
        form.Label10->setText(QString::number(rows.size()));
    }
    // A key evaluation as it stands on the "Nyerő" tab.
    void showEvaluation() {
        // The sum label agrees with the two odds, 3.00 + 4.50 = 7.50. Tab 1 is left in front so
        // that a command which returns to the odds page on tab 0 shows a visible change.
        form.List11->ReplaceItems({QStringLiteral("      3.00"), QStringLiteral("      4.50")});
        form.List12->ReplaceItems({QStringLiteral("won row 1"), QStringLiteral("won row 2")});
        form.Label3->setText(QStringLiteral("7.50"));
        form.SSTab2->SetTab(1);
    }

    // Everything is copied by value, so the state taken before a click stays as it was while the
    // form goes on changing. Comparing two such copies is how the tests prove that a refused
    // selection had no effect.
    OfferState offerState() const {
        OfferState s;
        s.offer = form.List5->Items();
        s.rows = form.Grid1->Rows();
        // The header row is included and the loop follows the grid's current row count, so a row
        // added or removed also changes the length of the copied table.
        for (int r = 0; r < form.Grid1->Rows(); ++r)
            for (int c = 0; c < 5; ++c) {
                s.table.push_back(form.Grid1->TextMatrix(r, c));
                s.pictures.push_back(form.Grid1->HasCellPicture(r, c));
            }
        // Fixed picks start at row 1 of Grid2. Reading five rows whatever FixCount says also
        // catches text left in a row that the count no longer covers.
        for (int r = 1; r <= 5; ++r)
            for (int c = 0; c < 5; ++c) s.fixTable.push_back(form.Grid2->TextMatrix(r, c));
        s.offerRowCount = form.OfferRowCount;
        s.fixCount = form.FixCount;
        s.markedCount = form.MarkedCount;
        s.label1 = form.Label1->text();
        s.label2 = form.Label2->text();
        s.label9 = form.Label9->text();
        s.oddsMarks.assign(form.OddsMark.begin(), form.OddsMark.end());
        s.resultMarks.assign(form.ResultMark.begin(), form.ResultMark.end());
        return s;
    }
    // The checks are EXPECT, so a failure lists each part that differs and not just the first. The
    // vectors are compared with == inside EXPECT_TRUE, which reports that they differ but does not
    // print their cells.
    static void expectSameOffer(const OfferState& a, const OfferState& b) {
        EXPECT_EQ(a.offer, b.offer);
        EXPECT_EQ(a.rows, b.rows);
        EXPECT_TRUE(a.table == b.table);
        EXPECT_TRUE(a.pictures == b.pictures);
        EXPECT_TRUE(a.fixTable == b.fixTable);
        EXPECT_EQ(a.offerRowCount, b.offerRowCount);
        EXPECT_EQ(a.fixCount, b.fixCount);
        EXPECT_EQ(a.markedCount, b.markedCount);
        EXPECT_EQ(a.label1, b.label1);
        EXPECT_EQ(a.label2, b.label2);
        EXPECT_EQ(a.label9, b.label9);
        EXPECT_TRUE(a.oddsMarks == b.oddsMarks);
        EXPECT_TRUE(a.resultMarks == b.resultMarks);
    }

    // The header is skipped, so entry 0 of the result is table row 1. A table with only its header
    // gives an empty list.
    QStringList tableColumn(int col) const {
        QStringList out;
        for (int r = 1; r < form.Grid1->Rows(); ++r) out << form.Grid1->TextMatrix(r, col);
        return out;
    }
    QStringList fixRow(int r) const {
        QStringList out;
        for (int c = 0; c < 5; ++c) out << form.Grid2->TextMatrix(r, c);
        return out;
    }

    // A file that cannot be opened gives the same empty result as an empty file. Where that
    // difference matters, the tests ask QFile::exists as well.
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return QByteArray();
        return f.readAll();
    }
    // ASSERT_TRUE needs a function returning void, and when it fails it leaves this helper only,
    // while the calling test goes on. The QFile destructor closes the file and so flushes the
    // bytes before the caller reads them back.
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // This is the expected file format: Latin-1 text with CR LF after each row, the last one
    // included. The row "11111 H*22222 D*" has 16 characters and takes 18 bytes; no rows give an
    // empty array.
    static QByteArray keyFile(const QStringList& rows) {
        QByteArray out;
        for (const QString& r : rows) out += r.toLatin1() + "\r\n";
        return out;
    }
    // The answer must be scripted before the click, because the dialog is opened and answered
    // while the click is being handled.
    void save(const QString& path) {
        vplat::FileDialogScript::setNextFile(path);
        form.Command23->click();
    }
    // The size is asserted first since the lines below index entry 0. Exactly one box is expected,
    // so a test that saves several times has to clear the message script before each save. The
    // text is compared by its beginning only, which leaves room for details after it.
    void expectSaveFailedMessage() {
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("A kulcs mentése nem sikerült!")))
            << shown()[0].text.toStdString();
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
        EXPECT_EQ(shown()[0].title, kTitle);
    }

    // Five offers of groups 1, 1, 1, 2, 3 marked for a type-3 key: only the
    // rows of one group-1 pick and the other two survive the ban.
    void buildThreeRowKey() {
        // Five offers give 10 combinations of three. Six of them hold two group-1 picks and one
        // holds all three, so the ban removes 7 and leaves the 3 rows asserted below.
        convert({row(10000, "H", "1,50", 1), row(10001, "D", "3,20", 1), row(10002, "V", "2,00", 1),
                 row(10003, "H", "1,80", 2), row(10004, "D", "2,50", 3)});
        mark({1, 2, 3, 4, 5});
        form.Command8->click();
        ASSERT_EQ(form.List1->Items(),
                  (QStringList{"10000 H*10003 H*10004 D*", "10001 D*10003 H*10004 D*", "10002 V*10003 H*10004 D*"}));
    }
    // Four offers of four groups and a type-2 key of their six pairs, with
    // the odds products 3.00, 4.50, 1.80, 6.00, 2.40 and 3.60.
    void buildSixRowKey() {
        // Each offer has a group of its own, so the ban removes none of the 6 pairs.
        convert({row(11111, "H", "1,50", 1), row(22222, "D", "2,00", 2), row(33333, "V", "3,00", 3),
                 row(44444, "H", "1,20", 4)});
        mark({1, 2, 3, 4});
        form.Command13->click();
        // The pairs come in the order 1-2, 1-3, 1-4, 2-3, 2-4, 3-4, for example 1.50 * 2.00 = 3.00
        // for the first and 3.00 * 1.20 = 3.60 for the last. Later tests delete rows by index and
        // depend on this order.
        ASSERT_EQ(trimmed(form.List3->Items()), (QStringList{"3.00", "4.50", "1.80", "6.00", "2.40", "3.60"}));
    }
};

// --- Key save ---------------------------------------------------------------------

TEST_F(KeySideWindow, EmptyKeyShowsNoDialogAndWritesNothing) {
    form.List13->ReplaceItems({QStringLiteral("11111 H*")});  // a snapshot alone is no key
    save(folder.file(QStringLiteral("vkulcs.txt")));
    // A path was scripted, so an empty dialog record shows that the command gave up before asking
    // for a file name, and not that the user cancelled.
    EXPECT_TRUE(vplat::FileDialogScript::shown().empty());
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("vkulcs.txt"))));
    EXPECT_TRUE(shown().empty());
}

// Each property of the shared dialog object is first given a wrong value, so the checks on the
// shown dialog pass only if the save command sets all of them itself on each use.
TEST_F(KeySideWindow, DialogProposesTheKeyFileAndCancelKeepsAnExistingOne) {
    buildThreeRowKey();
    // What an earlier use of the common dialog left must not matter.
    form.CommonDialog1.initDir = QStringLiteral("/tmp");
    form.CommonDialog1.fileName = QStringLiteral("/tmp/fogadas.dat");
    form.CommonDialog1.filter = QStringLiteral("Text(*.txt)|*.txt");
    form.CommonDialog1.filterIndex = 2;
    form.CommonDialog1.defaultExt = QString();
    form.CommonDialog1.overwritePrompt = false;
    const QString existing = folder.file(QStringLiteral("vkulcs.txt"));
    writeBytes(existing, "old key\r\n");
    const KeyState before = keyState();

    vplat::FileDialogScript::setNextCancel();
    form.Command23->click();

    ASSERT_EQ(vplat::FileDialogScript::shown().size(), 1u);
    const vplat::ShownDialog& d = vplat::FileDialogScript::shown()[0];
    EXPECT_TRUE(d.save);
    // Comparing QDir objects and not strings keeps the check independent of how the path is
    // spelled, such as a trailing separator.
    EXPECT_EQ(QDir(d.initDir), QDir(vplat::AppPath()));
    EXPECT_EQ(QDir(d.initDir), QDir(folder.path()));
    EXPECT_EQ(d.fileName, QStringLiteral("vkulcs.txt"));
    EXPECT_EQ(d.filter, QStringLiteral("Minden(*.*)|*.*|Text(*.txt)|*.txt"));
    // The filter index counts from 1, so this selects the entry for all files although the default
    // extension is txt.
    EXPECT_EQ(d.filterIndex, 1);
    EXPECT_EQ(d.defaultExt, QStringLiteral("txt"));
    EXPECT_TRUE(d.overwritePrompt);
    EXPECT_EQ(bytesOf(existing), QByteArray("old key\r\n"));
    // Filtering by part of the name also finds a helper file named after the target, so this shows
    // that the cancelled save left nothing beside the old file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).filter(QStringLiteral("vkulcs")),
              QStringList{QStringLiteral("vkulcs.txt")});
    EXPECT_TRUE(shown().empty());
    expectSameKey(keyState(), before);
}

TEST_F(KeySideWindow, TypeThreeKeyIsWrittenByteForByte) {
    buildThreeRowKey();
    const QString path = folder.file(QStringLiteral("vkulcs.txt"));
    // An existing, longer file is replaced whole.
    writeBytes(path, QByteArray(300, 'x') + "\r\n");
    const KeyState before = keyState();

    save(path);

    const QByteArray expected = "10000 H*10003 H*10004 D*\r\n"
                                "10001 D*10003 H*10004 D*\r\n"
                                "10002 V*10003 H*10004 D*\r\n";
    // Each row is three picks of 8 characters plus CR LF, 26 bytes, and three rows make 78. This
    // guards the expected text itself against a typing slip.
    EXPECT_EQ(expected.size(), 78);
    EXPECT_EQ(bytesOf(path), expected);
    EXPECT_TRUE(shown().empty());
    expectSameKey(keyState(), before);
    EXPECT_FALSE(vplat::HourglassShown());
}

TEST_F(KeySideWindow, NameWithoutExtensionGetsTxt) {
    buildThreeRowKey();
    save(folder.file(QStringLiteral("sajat")));
    // The extension has to be added before the file is created; a file under the bare name would
    // mean that it was written first or written twice.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("sajat"))));
    EXPECT_EQ(bytesOf(folder.file(QStringLiteral("sajat.txt"))), keyFile(form.List1->Items()));
    EXPECT_TRUE(shown().empty());
}

// Two targets that cannot be written are tried: a folder that already bears the file's name, and a
// file inside a folder that does not exist. Both must lead to the same message and leave the key
// in the form.
TEST_F(KeySideWindow, FailedSaveIsReportedAndWritesNothing) {
    buildThreeRowKey();
    const QByteArray old = "10000 H*\r\n";
    const QString folderAsFile = folder.file(QStringLiteral("mappa.txt"));
    QDir().mkpath(folderAsFile);
    // The folder is given content so that a save which removes or replaces its target to make room
    // for the new file would be noticed.
    writeBytes(folderAsFile + QStringLiteral("/inside.txt"), old);
    const QString missing = folder.file(QStringLiteral("nincs/vkulcs.txt"));
    for (const QString& path : {folderAsFile, missing}) {
        SCOPED_TRACE(path.toStdString());
        // The script collects messages across the loop, and expectSaveFailedMessage wants exactly
        // one, so the box of the first path must be gone before the second save.
        vplat::MsgBoxScript::clear();
        save(path);
        expectSaveFailedMessage();
        EXPECT_EQ(form.List1->ListCount(), 3);
    }
    EXPECT_TRUE(QFileInfo(folderAsFile).isDir());
    EXPECT_EQ(QDir(folderAsFile).entryList(QDir::Files), QStringList{QStringLiteral("inside.txt")});
    EXPECT_EQ(bytesOf(folderAsFile + QStringLiteral("/inside.txt")), old);
    // The save must not create the parent folder of its target; a mistyped path is reported and
    // leaves no trace on disk.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("nincs"))));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).filter(QStringLiteral("mappa")), QStringList());
}

TEST_F(KeySideWindow, SaveIntoFolderWithoutWritePermissionKeepsTheOldFile) {
    buildThreeRowKey();
    const QByteArray old = "10000 H*\r\n";
    const QString lockedDir = folder.file(QStringLiteral("zart"));
    const QString path = lockedDir + QStringLiteral("/vkulcs.txt");
    ASSERT_TRUE(QDir().mkpath(lockedDir));
    writeBytes(path, old);
    // Read and execute rights still let the test list the folder and open the old file, while
    // creating or renaming a file in it is refused.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadUser | QFileDevice::ExeUser;
    ASSERT_TRUE(QFile::setPermissions(lockedDir, readOnly));

    save(path);

    // The results are collected and the write permission is given back before anything is judged,
    // because the skip below leaves the test at once. With the folder still locked, its content
    // could not be removed afterwards.
    const QByteArray after = bytesOf(path);
    const QStringList files = QDir(lockedDir).entryList(QDir::Files | QDir::Hidden);
    QFile::setPermissions(lockedDir, readOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    // Permissions do not stop the superuser, so there the save succeeds: no message, and the new
    // key in the file. Only that exact combination skips the test; a silent save that left any
    // other content still fails.
    if (shown().empty() && after == keyFile(form.List1->Items()))
        GTEST_SKIP() << "the superuser writes into a folder without write permission";
    expectSaveFailedMessage();
    EXPECT_EQ(after, old);
    EXPECT_EQ(files, QStringList{QStringLiteral("vkulcs.txt")});
}

// The file must hold either the whole old key or the whole new one. For each kind of fault the old
// file is written afresh, the save is made to fail midway, and then the message, the old bytes and
// the absence of a helper file are checked.
TEST_F(KeySideWindow, SaveOnAFullDiskOrAFailedFlushKeepsTheOldFile) {
    buildThreeRowKey();
    const QByteArray old = "10000 H*\r\n";
    const QString path = folder.file(QStringLiteral("vkulcs.txt"));
    for (const SaveFault fault : kSaveFaults) {
        SCOPED_TRACE(Describe(fault));
        writeBytes(path, old);
        vplat::MsgBoxScript::clear();
        {
            // The limit is in bytes: one row takes 26 with its line end and two take 52, so 30
            // falls inside the second row. The object lives in its own block so that the fault is
            // over before the checks below touch the disk.
            FailingSaves failing(fault, 30);  // the first row fits, the rest does not
            ASSERT_TRUE(failing.ok());
            save(path);
            // This proves that the planned fault really struck. Without it a save that failed for
            // some other reason would pass as a tested one.
            EXPECT_TRUE(failing.hit());
        }
        expectSaveFailedMessage();
        EXPECT_EQ(bytesOf(path), old);
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("vkulcs*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("vkulcs.txt")});
    }
}

// Both cases shorten the visible key and leave the six-row snapshot alone, so the bytes on disk
// tell which of the two lists the save reads.
TEST_F(KeySideWindow, SavesOnlyTheRowsLeftAfterTrimmingOrDeletion) {
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList rows;
    };
    const Case cases[] = {
        {"trimmed to 2.00 .. 4.00",
         [&] {
             // Of the products 3.00, 4.50, 1.80, 6.00, 2.40 and 3.60 the bounds 2 and 4 keep 3.00,
             // 2.40 and 3.60, which are the first, fifth and sixth rows.
             form.Text1->setText(QStringLiteral("2"));
             form.Text2->setText(QStringLiteral("4"));
             form.Command32->click();
         },
         {"11111 H*22222 D*", "22222 D*44444 H*", "33333 V*44444 H*"}},
        {"second row deleted",
         [&] {
             // List indexes count from 0, so this picks the row with 4.50, the pair of 11111 and
             // 33333. Command12 deletes the row selected in the odds list together with its key
             // row.
             form.List3->SetListIndex(1);
             form.Command12->click();
         },
         {"11111 H*22222 D*", "11111 H*44444 H*", "22222 D*33333 V*", "22222 D*44444 H*", "33333 V*44444 H*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildSixRowKey();
        c.change();
        // The snapshot must still hold six rows here; if it had shrunk too, the file could not
        // show that List1 is the source.
        ASSERT_EQ(form.List13->ListCount(), 6);
        const QString path = folder.file(QStringLiteral("vkulcs.txt"));
        save(path);
        EXPECT_EQ(bytesOf(path), keyFile(c.rows));
    }
    EXPECT_TRUE(shown().empty());
}

TEST_F(KeySideWindow, SavesTheRowsWithTheirFixedPicks) {
    convert({row(11111, "H", "1,50", 1), row(22222, "D", "2,00", 2), row(33333, "V", "3,00", 3),
             row(44444, "V", "1,20", 4)});
    // The pick is fixed before the others are marked, because fixing clears all marks. The three
    // offers left keep the row numbers 1 to 3, as the removed one was the last.
    fix(4);
    mark({1, 2, 3});
    form.Command13->click();
    form.Command19->click();
    const QString path = folder.file(QStringLiteral("vkulcs.txt"));
    save(path);
    EXPECT_EQ(bytesOf(path), QByteArray("11111 H*22222 D*44444 V*\r\n"
                                        "11111 H*33333 V*44444 V*\r\n"
                                        "22222 D*33333 V*44444 V*\r\n"));
}

// --- Min-Max trimming -------------------------------------------------------------

TEST_F(KeySideWindow, TrimKeepsTheRowsWithinTheBoundsInTheirOrder) {
    const QStringList rows = {"10001 H*", "10002 H*", "10003 H*", "10004 H*", "10005 H*"};
    // The values sit right on and beside the bounds 2 and 5. Both bounds belong to the range, so
    // 2.00 and 5.00 stay while 1.99 and 5.01 go.
    const QStringList odds = padded({"1.99", "2.00", "3.50", "5.00", "5.01"});
    setKey(rows, odds);
    showEvaluation();
    form.Label3->setText(QStringLiteral("9.99"));
    form.Text1->setText(QStringLiteral("2"));
    form.Text2->setText(QStringLiteral("5"));

    form.Command32->click();

    EXPECT_EQ(form.List1->Items(), (QStringList{"10002 H*", "10003 H*", "10004 H*"}));
    EXPECT_EQ(form.List3->Items(), (QStringList{odds[1], odds[2], odds[3]}));
    EXPECT_EQ(form.List6->Items(), sortedCopy(form.List3->Items()));
    // After a trim the row count moves to Label11, and Label10, which setKey filled with 5, is
    // emptied.
    EXPECT_EQ(form.Label11->text(), QStringLiteral("3"));
    EXPECT_TRUE(form.Label10->text().isEmpty());
    EXPECT_TRUE(form.Label3->text().isEmpty());
    EXPECT_EQ(form.SSTab1->Tab(), 1);
    // Snapshots, the evaluation lists, the odds tab and the bounds stay.
    EXPECT_EQ(form.List13->Items(), rows);
    EXPECT_EQ(form.List10->Items(), odds);
    EXPECT_EQ(form.List11->ListCount(), 2);
    EXPECT_EQ(form.List12->ListCount(), 2);
    EXPECT_EQ(form.SSTab2->Tab(), 1);
    EXPECT_EQ(form.Text1->text(), QStringLiteral("2"));
    EXPECT_EQ(form.Text2->text(), QStringLiteral("5"));
    EXPECT_FALSE(vplat::HourglassShown());
    EXPECT_TRUE(shown().empty());
}

// The cases fix how the bound texts are read and when a trim is refused. An empty or unreadable
// text counts as 0, and a lower bound above the upper one leaves the whole key state as it was.
TEST_F(KeySideWindow, TrimBounds) {
    const QStringList odds = {"0.00", "1.99", "2.00", "2.50", "3.50", "4.00", "5.00", "5.01"};
    struct Case {
        const char* lower;
        const char* upper;
        QStringList kept;  // empty entry list: nothing may change at all
        bool changes;
    };
    // Reading stops at the comma, so "2,9" as upper bound is 2 and drops 2.50. An empty upper
    // bound beside a lower 2 makes the range 2 to 0, which is refused, but with both empty the
    // range 0 to 0 is valid and keeps just 0.00.
    const Case cases[] = {
        {"2", "5", {"2.00", "2.50", "3.50", "4.00", "5.00"}, true},
        {"3", "2", {}, false},   // lower above upper
        {"2", "", {}, false},    // the empty upper bound is 0
        {"", "", {"0.00"}, true},
        {"2,5", "5", {"2.00", "2.50", "3.50", "4.00", "5.00"}, true},  // reads 2
        {"1", "2,9", {"1.99", "2.00"}, true},                          // reads 2
        {"4", "4", {"4.00"}, true},
        {"abc", " 3.5", {"0.00", "1.99", "2.00", "2.50", "3.50"}, true},
        {"5.01", "100", {"5.01"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + " .. " + c.upper);
        QStringList rows, texts;
        for (int i = 0; i < odds.size(); ++i) {
            rows << QStringLiteral("1000%1 H*").arg(i);
            texts << form.PadToWidth(odds[i], 10);
        }
        setKey(rows, texts);
        // The count, the sum and the tab are given values that differ from what a trim leaves, so
        // an accepted trim must change them and a refused one must be seen to leave them.
        form.Label11->setText(QStringLiteral("8"));
        form.Label3->setText(QStringLiteral("1.00"));
        form.SSTab1->SetTab(0);
        form.SSTab2->SetTab(1);
        const KeyState before = keyState();
        form.Text1->setText(QLatin1String(c.lower));
        form.Text2->setText(QLatin1String(c.upper));

        form.Command32->click();

        if (!c.changes) {
            expectSameKey(keyState(), before);
            continue;
        }
        EXPECT_EQ(trimmed(form.List3->Items()), c.kept);
        QStringList keptRows;
        // The odds in the list are all different, so indexOf finds the one row that belongs to
        // each kept value. With a duplicate it would return the first row twice.
        for (const QString& k : c.kept) keptRows << rows[odds.indexOf(k)];
        EXPECT_EQ(form.List1->Items(), keptRows);
        EXPECT_EQ(form.List6->Items(), sortedCopy(form.List3->Items()));
        EXPECT_EQ(form.Label11->text(), QString::number(c.kept.size()));
        EXPECT_TRUE(form.Label10->text().isEmpty());
        EXPECT_TRUE(form.Label3->text().isEmpty());
        EXPECT_EQ(form.SSTab1->Tab(), 1);
        EXPECT_EQ(form.SSTab2->Tab(), 1);
        EXPECT_EQ(form.List13->Items(), rows);
        EXPECT_EQ(form.List10->Items(), texts);
    }
    EXPECT_FALSE(vplat::HourglassShown());
    EXPECT_TRUE(shown().empty());
}

// A trim straight after a build with both fields empty uses the range 0 to 0. No product of the
// six pairs is 0, so all rows go, yet the snapshot keeps them for a restore.
TEST_F(KeySideWindow, TrimmingAfterABuildWithEmptyBoundsEmptiesTheKey) {
    buildSixRowKey();
    const QStringList built = form.List1->Items();
    form.Command32->click();
    EXPECT_EQ(form.List1->ListCount(), 0);
    EXPECT_EQ(form.List3->ListCount(), 0);
    EXPECT_EQ(form.List6->ListCount(), 0);
    EXPECT_EQ(form.Label11->text(), QStringLiteral("0"));
    EXPECT_EQ(form.List13->Items(), built);
}

// A trim works on the rows now in the list and not on the snapshot. Going from 2 to 3 as lower
// bound first drops 1.80 and then 2.40; the same four rows must remain when 3 to 10 is applied to
// the restored key in one step.
TEST_F(KeySideWindow, TrimmingTwiceEqualsTrimmingOnceWithTheNarrowerBounds) {
    buildSixRowKey();
    form.Text2->setText(QStringLiteral("10"));
    form.Text1->setText(QStringLiteral("2"));
    form.Command32->click();
    form.Text1->setText(QStringLiteral("3"));
    form.Command32->click();
    const KeyState twice = keyState();

    // The restore brings back the six rows but leaves the bound fields alone, so the next trim
    // runs with 3 and 10 without setting them again.
    form.Command36->click();
    form.Command32->click();  // 3 .. 10 on the whole key
    const KeyState once = keyState();

    EXPECT_EQ(twice.rows, once.rows);
    EXPECT_EQ(twice.odds, once.odds);
    EXPECT_EQ(twice.sorted, once.sorted);
    EXPECT_EQ(twice.label11, once.label11);
    EXPECT_EQ(trimmed(once.odds), (QStringList{"3.00", "4.50", "6.00", "3.60"}));
    EXPECT_EQ(once.rows,
              (QStringList{"11111 H*22222 D*", "11111 H*33333 V*", "22222 D*33333 V*", "33333 V*44444 H*"}));
}

TEST_F(KeySideWindow, TrimmingAnEmptyKey) {
    // The leftover line and label texts show that an empty key still goes through the full trim:
    // the sorted list is emptied and the labels are rewritten, not skipped for want of rows.
    form.List6->ReplaceItems({QStringLiteral("stale")});
    form.Label10->setText(QStringLiteral("4"));
    form.Label3->setText(QStringLiteral("2.00"));
    form.Text1->setText(QStringLiteral("1"));
    form.Text2->setText(QStringLiteral("9"));
    form.Command32->click();
    EXPECT_EQ(form.List1->ListCount(), 0);
    EXPECT_EQ(form.List3->ListCount(), 0);
    EXPECT_EQ(form.List6->ListCount(), 0);
    EXPECT_EQ(form.Label11->text(), QStringLiteral("0"));
    EXPECT_TRUE(form.Label10->text().isEmpty());
    EXPECT_TRUE(form.Label3->text().isEmpty());
    EXPECT_EQ(form.SSTab1->Tab(), 1);
    EXPECT_TRUE(shown().empty());
}

// --- Key restore ------------------------------------------------------------------

TEST_F(KeySideWindow, RestoreUndoesTrimmingAndDeletion) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"trimming",
         [&] {
             form.Text1->setText(QStringLiteral("2"));
             form.Text2->setText(QStringLiteral("4"));
             form.Command32->click();
         }},
        {"row deletion",
         [&] {
             form.List3->SetListIndex(0);
             form.Command12->click();
             // Index 3 refers to the list after the first deletion. With the 3.00 row gone, the
             // fourth line is 2.40, the pair of 22222 and 44444.
             form.List3->SetListIndex(3);
             form.Command12->click();
         }},
        {"trimming and deletion",
         [&] {
             form.Text1->setText(QStringLiteral("1"));
             form.Text2->setText(QStringLiteral("5"));
             form.Command32->click();
             // The bounds 1 to 5 drop only 6.00, so index 1 is still the row with 4.50 and four
             // rows remain.
             form.List3->SetListIndex(1);
             form.Command12->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildSixRowKey();
        const QStringList built = form.List1->Items();
        const QStringList odds = form.List3->Items();
        c.change();
        ASSERT_LT(form.List1->ListCount(), 6);

        // The second press meets a key that is already complete. It must give the same lists again
        // and not append the snapshot to them.
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            form.Command36->click();
            EXPECT_EQ(form.List1->Items(), built);
            EXPECT_EQ(form.List3->Items(), odds);
            EXPECT_EQ(form.List6->Items(), sortedCopy(odds));
            EXPECT_EQ(form.List13->Items(), built);
            EXPECT_EQ(form.List10->Items(), odds);
            EXPECT_EQ(form.Label10->text(), QStringLiteral("6"));
            EXPECT_EQ(form.SSTab1->Tab(), 1);
            EXPECT_EQ(form.SSTab2->Tab(), 0);
        }
    }
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(vplat::HourglassShown());
}

// The restore empties Label11, and the change from tab 0 to tab 1 then writes the row count into
// it. When tab 1 is already in front there is no change of page, so the label stays empty.
TEST_F(KeySideWindow, RestoreCountsTheRowsOnlyWhenItBringsUpTheKeyPage) {
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        buildSixRowKey();
        form.List3->SetListIndex(2);
        form.Command12->click();
        form.SSTab1->SetTab(tab);
        form.Label11->setText(QStringLiteral("x"));
        form.Command36->click();
        EXPECT_EQ(form.Label11->text(), tab == 0 ? QStringLiteral("6") : QString());
        EXPECT_EQ(form.SSTab1->Tab(), 1);
    }
}

// The restore drops the evaluation sum but keeps the two evaluation lists, unlike appending fixed
// picks, which empties them as well.
TEST_F(KeySideWindow, RestoreClearsTheEvaluationSumAndShowsTheOddsPage) {
    buildSixRowKey();
    form.Text1->setText(QStringLiteral("4"));
    form.Text2->setText(QStringLiteral("9"));
    form.Command32->click();
    showEvaluation();
    form.Command36->click();
    EXPECT_EQ(form.List1->ListCount(), 6);
    EXPECT_TRUE(form.Label3->text().isEmpty());
    EXPECT_EQ(form.SSTab2->Tab(), 0);
    EXPECT_EQ(form.List11->Items(), (QStringList{"      3.00", "      4.50"}));
    EXPECT_EQ(form.List12->Items(), (QStringList{"won row 1", "won row 2"}));
}

// The key snapshot in List13 decides whether there is anything to restore. In both cases List10
// still holds odds texts, and these alone must not bring back half a key or disturb what is shown.
TEST_F(KeySideWindow, RestoreWithoutKeySnapshotChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"before any build",
         [&] {
             form.List1->ReplacePairs({QStringLiteral("10000 H*")}, {padded("1.50")});
             form.List10->ReplaceItems({padded("9.00")});
             form.Label10->setText(QStringLiteral("1"));
             form.Label11->setText(QStringLiteral("1"));
         }},
        {"after a clipboard load",
         [&] {
             buildSixRowKey();
             // Check3 and the clipboard text both have to be in place before Command1 is clicked,
             // since the load happens within the click.
             form.Check3->setChecked(true);
             vplat::SetClipboardText(QStringLiteral("23456 H b 2,00"));
             form.Command1->click();
             vplat::MsgBoxScript::clear();  // the question before replacing the offer
             ASSERT_EQ(form.List13->ListCount(), 0);
             ASSERT_EQ(form.List10->ListCount(), 6);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        form.Label3->setText(QStringLiteral("3.30"));
        form.SSTab1->SetTab(0);
        form.SSTab2->SetTab(1);
        const KeyState before = keyState();
        form.Command36->click();
        expectSameKey(keyState(), before);
        EXPECT_TRUE(shown().empty());
    }
}

TEST_F(KeySideWindow, RestoreAfterConvertBringsBackTheOddsTexts) {
    buildSixRowKey();
    const QStringList built = form.List1->Items();
    const QStringList odds = form.List3->Items();
    form.Text1->setText(QStringLiteral("2"));
    form.Text2->setText(QStringLiteral("4"));
    form.Command32->click();

    form.Command2->click();  // Convert of the same offer list
    // OfferRowCount includes the header row: four offers give 5. It is therefore also the first
    // table row past the offers.
    ASSERT_EQ(form.OfferRowCount, 5);
    // Convert replaces the offer table but must leave both snapshots of the key alone; otherwise
    // the restore below would return rows without their odds.
    EXPECT_EQ(form.List10->Items(), odds);
    EXPECT_EQ(form.List13->Items(), built);

    form.Command36->click();
    EXPECT_EQ(form.List1->Items(), built);
    EXPECT_EQ(form.List3->Items(), odds);
    EXPECT_EQ(form.List6->Items(), sortedCopy(odds));

    // "Fix visszavon" runs Convert too.
    form.List3->SetListIndex(0);
    form.Command12->click();
    form.Command10->click();
    EXPECT_EQ(form.List10->Items(), odds);
    form.Command36->click();
    EXPECT_EQ(form.List3->Items(), odds);
}

TEST_F(KeySideWindow, RestoreGivesEachListTheLinesOfItsSnapshot) {
    // Snapshots of unequal length: the key rows come back from theirs, the
    // odds list and the sorted odds list from the odds snapshot, line by
    // line, each with just its snapshot's lines.
    const QStringList rows = {"10000 H*", "10001 H*", "10002 H*"};
    const QStringList odds = padded({"1.30", "1.10", "1.20", "1.40"});
    struct Case {
        int oddsLines;
    };
    // The key snapshot has three rows, so the cases cover an odds snapshot that is shorter, equal
    // and longer. The restore must neither cut the longer list nor fill up the shorter one.
    for (const Case c : {Case{2}, Case{3}, Case{4}}) {
        SCOPED_TRACE(c.oddsLines);
        form.List1->Clear();
        form.List13->ReplaceItems(rows);
        form.List10->ReplaceItems(odds.mid(0, c.oddsLines));
        form.Command36->click();
        EXPECT_EQ(form.List1->Items(), rows);
        EXPECT_EQ(form.List3->Items(), odds.mid(0, c.oddsLines));
        EXPECT_EQ(form.List6->Items(), sortedCopy(odds.mid(0, c.oddsLines)));
        // The count comes from the key rows, so it stays 3 when two or four odds lines come back.
        EXPECT_EQ(form.Label10->text(), QStringLiteral("3"));
        // A removal from the odds list takes the key row of its line along.
        form.List3->RemoveItem(0);
        EXPECT_EQ(form.List1->Items(), rows.mid(1));
        EXPECT_EQ(form.List3->Items(), odds.mid(1, c.oddsLines - 1));
    }
}

TEST_F(KeySideWindow, RestoreBringsBackTheKeyWithItsFixedPicks) {
    convert({row(11111, "H", "1,50", 1), row(22222, "D", "2,00", 2), row(33333, "V", "3,00", 3),
             row(44444, "V", "1,20", 4)});
    fix(4);
    mark({1, 2, 3});
    form.Command13->click();
    form.Command19->click();
    // Appending also rewrites the snapshots, so what the restore returns later is the extended key
    // and not the pairs as first built.
    const QStringList extended = form.List1->Items();
    const QStringList odds = form.List3->Items();
    ASSERT_EQ(extended.size(), 3);
    form.List3->SetListIndex(1);
    form.Command12->click();
    form.Command36->click();
    EXPECT_EQ(form.List1->Items(), extended);
    EXPECT_EQ(form.List3->Items(), odds);
    // Each product of a pair is multiplied by the fixed odds of 1.20: 3.00 becomes 3.60, 4.50
    // becomes 5.40 and 6.00 becomes 7.20.
    EXPECT_EQ(trimmed(odds), (QStringList{"3.60", "5.40", "7.20"}));
}

// --- Fixed-pick selection --------------------------------------------------------

TEST_F(KeySideWindow, WholeRowBecomesTheNextFixedPick) {
    const QStringList offer = {row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2), row(33333, "V", "2,00", 3),
                               row(44444, "H", "1,80", 4)};
    convert(offer);
    // The ban groups are stored by event id and not by table row, so they must survive the
    // rebuilding of the table. The copy is taken before the fix to prove that no entry changes.
    const std::vector<QString> groups = form.GroupCodeById;
    const QStringList snapshot = form.List7->Items();

    form.Grid1->ClickCell(2, 0);
    EXPECT_EQ(form.SSTab1->Tab(), 0);
    form.Command22->click();

    EXPECT_EQ(fixRow(1), (QStringList{"1", "22222", "D", "3.20", "02"}));
    EXPECT_FALSE(form.Grid2->HasCellPicture(1, 3));
    EXPECT_TRUE(fixRow(2)[1].isEmpty());
    EXPECT_EQ(form.FixCount, 1);
    // The picked line leaves List5, while List7 keeps the full offer as converted.
    EXPECT_EQ(form.List5->Items(), (QStringList{offer[0], offer[2], offer[3]}));
    EXPECT_EQ(form.List7->Items(), snapshot);
    // The offer table rebuilt from the rows left, numbered from 1.
    EXPECT_EQ(form.Grid1->Rows(), 4);
    EXPECT_EQ(form.OfferRowCount, 4);
    EXPECT_EQ(tableColumn(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(tableColumn(1), (QStringList{"11111", "33333", "44444"}));
    EXPECT_EQ(tableColumn(2), (QStringList{"H", "V", "H"}));
    EXPECT_EQ(tableColumn(3), (QStringList{"1.50", "2.00", "1.80"}));
    EXPECT_EQ(tableColumn(4), (QStringList{"01", "03", "04"}));
    EXPECT_FLOAT_EQ(form.OddsValues[2], 2.0f);
    EXPECT_FLOAT_EQ(form.OddsValues[3], 1.8f);
    // The odds array is indexed by table row. Row 4 held 1.80 before the fix, and with three
    // offers left its slot must be zero so that no old value is taken for an offer.
    EXPECT_EQ(form.OddsValues[4], 0.0f);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("3"));
    // The fixed pick's event keeps its ban group.
    EXPECT_TRUE(form.GroupCodeById == groups);
    EXPECT_EQ(form.GroupCodeById[22222], QStringLiteral("02"));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.SSTab1->Tab(), 0);

    // The new table marks as any other.
    mark({2});
    EXPECT_EQ(form.OddsMark[2], 1);
    EXPECT_EQ(form.MarkedCount, 1);
}

// Only a selection over all five columns of an offer row counts. The cases go from single cells to
// selections that stop one column short on either side, and end with a row whose text has no blank
// before the outcome.
TEST_F(KeySideWindow, WithoutAWholeRowSelectionNothingIsFixed) {
    const QStringList offer = {row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2),
                               QStringLiteral("55555V Csapat  2,10*05"), row(33333, "V", "2,00", 3),
                               row(44444, "H", "1,80", 4)};
    struct Case {
        const char* name;
        std::function<void()> select;
    };
    const Case cases[] = {
        {"single event-id cell", [&] { form.Grid1->ClickCell(2, 1); }},
        {"single odds cell", [&] { form.Grid1->ClickCell(2, 3); }},
        {"header row", [&] { form.Grid1->ClickCell(0, 2); }},
        {"columns 1 to 3 of a row",
         [&] {
             form.Grid1->ClickCell(2, 1);
             form.Grid1->Select(2, 1, 2, 3);
         }},
        {"columns 2 to 4 of a row",
         [&] {
             form.Grid1->ClickCell(2, 2);
             form.Grid1->Select(2, 2, 2, 4);
         }},
        {"second press after a fixed pick", [&] { fix(2); }},
        {"offer row without a blank before its outcome", [&] { form.Grid1->ClickCell(3, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        convert(offer);
        // Five offers and the header make 6, so the row written as "55555V" does get a table row.
        // It is the fix that refuses it, not Convert.
        ASSERT_EQ(form.OfferRowCount, 6);
        c.select();
        // The state is taken after the selection because in one case the selection step itself
        // fixes a pick. The further press then finds no new selection and must leave that first
        // pick as the only one.
        const OfferState before = offerState();
        form.Command22->click();
        expectSameOffer(offerState(), before);
        EXPECT_TRUE(shown().empty());
    }
}

// The table and the offer list can disagree, with offers in List5 and empty cells in the grid. A
// selected row without text must not pull out the list line at the same position.
TEST_F(KeySideWindow, WholeRowWithoutAnOfferIsNotFixed) {
    // Before the first Convert the table rows are empty.
    form.List5->AddItems({row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2)});
    OfferState before = offerState();
    form.Grid1->ClickCell(1, 0);
    form.Command22->click();
    expectSameOffer(offerState(), before);

    // A clipboard load empties the table; its new offer is not in it yet.
    convert({row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2), row(33333, "V", "2,00", 3)});
    form.Check3->setChecked(true);
    vplat::SetClipboardText(QStringLiteral("23456 H b 2,00"));
    form.Command1->click();
    vplat::MsgBoxScript::clear();
    ASSERT_EQ(form.List5->ListCount(), 1);
    ASSERT_GE(form.Grid1->Rows(), 3);
    // Row 1 has a line of List5 at its position and row 2 has none, as the list holds a single
    // offer. Both are refused in the same way.
    for (int r : {1, 2}) {
        SCOPED_TRACE(r);
        before = offerState();
        form.Grid1->ClickCell(r, 0);
        form.Command22->click();
        expectSameOffer(offerState(), before);
    }
    EXPECT_TRUE(shown().empty());
}

TEST_F(KeySideWindow, SuccessiveSelectionsFillTheFixTableInTheirOrder) {
    const QStringList offer = {row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2), row(33333, "V", "2,00", 3),
                               row(44444, "H", "1,80", 4), row(55555, "D", "2,60", 5)};
    convert(offer);
    fix(2);  // 22222
    // With 22222 gone the rows are 11111, 33333, 44444 and 55555, so row 3 is 44444.
    fix(3);  // now 44444
    fix(1);  // 11111
    EXPECT_EQ(form.FixCount, 3);
    EXPECT_EQ(fixRow(1), (QStringList{"1", "22222", "D", "3.20", "02"}));
    EXPECT_EQ(fixRow(2), (QStringList{"2", "44444", "H", "1.80", "04"}));
    EXPECT_EQ(fixRow(3), (QStringList{"3", "11111", "H", "1.50", "01"}));
    EXPECT_TRUE(fixRow(4)[0].isEmpty());
    EXPECT_EQ(form.List5->Items(), (QStringList{offer[2], offer[4]}));
    // The remaining offers are numbered afresh, while the fix table numbers its picks by the order
    // of selection and not by their place in the offer.
    EXPECT_EQ(tableColumn(0), (QStringList{"1", "2"}));
    EXPECT_EQ(tableColumn(1), (QStringList{"33333", "55555"}));
    EXPECT_EQ(form.OfferRowCount, 3);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("2"));
}

// Just the selected line leaves the offer, although the other outcome shares its event id and
// group. The clash between the two is not checked here; it shows when they are appended to a key.
TEST_F(KeySideWindow, BothOutcomesOfOneEventCanBeFixed) {
    convert({row(11111, "H", "1,50", 7), row(11111, "V", "4,10", 7), row(22222, "D", "3,20", 2)});
    fix(1);
    fix(1);  // the V row moved up
    EXPECT_EQ(form.FixCount, 2);
    EXPECT_EQ(fixRow(1), (QStringList{"1", "11111", "H", "1.50", "07"}));
    EXPECT_EQ(fixRow(2), (QStringList{"2", "11111", "V", "4.10", "07"}));
    EXPECT_EQ(form.List5->Items(), QStringList{row(22222, "D", "3,20", 2)});
    EXPECT_EQ(tableColumn(1), QStringList{QStringLiteral("22222")});
}

TEST_F(KeySideWindow, FixedPickSelectionClearsEveryMark) {
    for (int mode : {0, 1}) {  // odds marks, result marks
        SCOPED_TRACE(mode);
        convert({row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2), row(33333, "V", "2,00", 3),
                 row(44444, "H", "1,80", 4)});
        // The button must be set before mark(), since a click writes into the odds marks or the
        // result marks depending on it.
        form.Option1[size_t(mode)]->setChecked(true);
        mark({1, 3, 4});
        if (mode == 0) {
            ASSERT_EQ(form.MarkedCount, 3);
            // The odds count is shown with a leading blank and the result count without one.
            ASSERT_EQ(form.Label2->text(), QStringLiteral(" 3"));
        } else {
            ASSERT_EQ(form.ResultMark[3], 1);
            ASSERT_EQ(form.Label9->text(), QStringLiteral("3"));
        }
        ASSERT_TRUE(form.Grid1->HasCellPicture(3, 3));

        fix(2);

        // The count is 1 in the second round too, so the Convert at the start of each round has
        // emptied the fix table.
        ASSERT_EQ(form.FixCount, 1);
        EXPECT_FALSE(form.Grid2->HasCellPicture(1, 3));
        expectMarksCleared();
        for (int r = 1; r < form.Grid1->Rows(); ++r)
            for (int c = 0; c < 5; ++c) EXPECT_FALSE(form.Grid1->HasCellPicture(r, c)) << r << "," << c;
        form.Option1[0]->setChecked(true);
    }
}

// With the last offer fixed the table shrinks to its header, which is why both row counts end at 1
// and not 0. The arrays behind the table must be cleared for row 1 as well, and the ban groups and
// List7 must stay.
TEST_F(KeySideWindow, FixingTheLastOfferLeavesAnEmptyTable) {
    const QStringList offer = {row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2)};
    convert(offer);
    mark({1});
    fix(2);
    fix(1);
    EXPECT_EQ(form.FixCount, 2);
    EXPECT_EQ(fixRow(1), (QStringList{"1", "22222", "D", "3.20", "02"}));
    EXPECT_EQ(fixRow(2), (QStringList{"2", "11111", "H", "1.50", "01"}));
    EXPECT_EQ(form.List5->ListCount(), 0);
    EXPECT_EQ(form.OfferRowCount, 1);
    EXPECT_EQ(form.Grid1->Rows(), 1);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("0"));
    EXPECT_EQ(form.MarkedCount, 0);
    EXPECT_EQ(form.OddsMark[1], 0);
    EXPECT_EQ(form.OddsValues[1], 0.0f);
    EXPECT_EQ(form.GroupCodeById[11111], QStringLiteral("01"));
    EXPECT_EQ(form.List7->Items(), offer);
    EXPECT_TRUE(shown().empty());

    // A key build now finds no marked odds; "Fix visszavon" brings both back.
    form.Command10->click();
    EXPECT_EQ(form.List5->Items(), offer);
    EXPECT_EQ(form.OfferRowCount, 3);
    EXPECT_EQ(form.FixCount, 0);
}

// The undo puts the offers back in their original places and not at the end of the list, whatever
// order they were fixed in.
TEST_F(KeySideWindow, FixUndoAfterTwoSelections) {
    const QStringList offer = {row(11111, "H", "1,50", 1), row(22222, "D", "3,20", 2), row(33333, "V", "2,00", 3),
                               row(44444, "H", "1,80", 4)};
    convert(offer);
    fix(3);
    fix(1);
    ASSERT_EQ(form.FixCount, 2);
    form.Command10->click();
    EXPECT_EQ(form.List5->Items(), offer);
    EXPECT_EQ(tableColumn(1), (QStringList{"11111", "22222", "33333", "44444"}));
    EXPECT_EQ(tableColumn(0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(form.OfferRowCount, 5);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("4"));
    EXPECT_EQ(form.FixCount, 0);
    EXPECT_EQ(form.MarkedCount, 0);
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_TRUE(form.Grid2->TextMatrix(r, c).isEmpty()) << r << "," << c;
    // The next selection fills the first fix-table row again.
    fix(4);
    EXPECT_EQ(fixRow(1), (QStringList{"1", "44444", "H", "1.80", "04"}));
}

// The row with a dash after its event id stays in List5 but gets no table row, so positions in the
// table and in the list drift apart. Table row 3 is the fourth list line, and removing the third
// would take out 33333 by mistake.
TEST_F(KeySideWindow, RebuiltTableReadsTheOfferRowsAsConvertDoes) {
    const QString dash = QStringLiteral("22222-Csapat  2,40*02");
    const QString comma = row(33333, "V", "1,85", 3);
    convert({row(11111, "H", "1,50", 1), dash, comma, row(44444, "H", "2,00", 4)});
    ASSERT_EQ(tableColumn(1), (QStringList{"11111", "33333", "44444"}));

    fix(3);  // 44444

    EXPECT_EQ(form.List5->Items(), (QStringList{row(11111, "H", "1,50", 1), dash, comma}));
    EXPECT_EQ(tableColumn(0), (QStringList{"1", "2"}));
    EXPECT_EQ(tableColumn(1), (QStringList{"11111", "33333"}));
    EXPECT_EQ(tableColumn(3), (QStringList{"1.50", "1.85"}));
    EXPECT_EQ(tableColumn(4), (QStringList{"01", "03"}));
    EXPECT_FLOAT_EQ(form.OddsValues[2], 1.85f);
    EXPECT_EQ(form.OfferRowCount, 3);
    // The label counts the offer list, the row the table leaves out included.
    EXPECT_EQ(form.Label1->text(), QStringLiteral("3"));
}

// --- Fixed picks appended -----------------------------------------------------------

TEST_F(KeySideWindow, AppendingWithoutFixedPicksOrKeyChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"no fixed pick",
         [&] {
             convert({row(11111, "H", "1,50", 1), row(22222, "D", "2,00", 2), row(33333, "V", "3,00", 3)});
             mark({1, 2, 3});
             form.Command13->click();
         }},
        {"no key row",
         [&] {
             convert({row(11111, "H", "1,50", 1), row(22222, "D", "2,00", 2), row(33333, "V", "3,00", 3)});
             fix(3);
             // The key of the case before is still in the form. Snapshot lines are then added on
             // purpose, because they must not count as a key.
             form.List1->Clear();
             form.List13->ReplaceItems({QStringLiteral("11111 H*22222 D*")});
             form.List10->ReplaceItems({padded("3.00")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        form.SSTab1->SetTab(0);
        showEvaluation();
        form.Label11->setText(QStringLiteral("5"));
        const KeyState before = keyState();
        const OfferState offerBefore = offerState();
        form.Command19->click();
        expectSameKey(keyState(), before);
        expectSameOffer(offerState(), offerBefore);
        EXPECT_TRUE(shown().empty());
    }
}

// The picks are appended in the order they were fixed, and the new key replaces the visible lists,
// both snapshots and the copies in List8 and List9. Afterwards a restore or a second press starts
// from the extended rows.
TEST_F(KeySideWindow, FixedPicksAreAppendedToEveryRow) {
    convert({row(11111, "H", "1,50", 1), row(22222, "D", "2,00", 2), row(33333, "V", "1,20", 3),
             row(44444, "10", "2,00", 4), row(55555, "V", "1,50", 5)});
    fix(5);  // 55555 V first,
    fix(4);  // then 44444 with the two-character outcome code
    mark({1, 2, 3});
    form.Command13->click();
    const QStringList before = form.List1->Items();
    ASSERT_EQ(before, (QStringList{"11111 H*22222 D*", "11111 H*33333 V*", "22222 D*33333 V*"}));

    form.Command19->click();

    const QStringList extended = {"11111 H*22222 D*55555 V*4444410*", "11111 H*33333 V*55555 V*4444410*",
                                  "22222 D*33333 V*55555 V*4444410*"};
    EXPECT_EQ(form.List1->Items(), extended);
    // A pick takes 8 characters: five for the id, two for the outcome and the star. A
    // one-character outcome has a blank before it and a two-character one fills that place, so two
    // picks add 16 in either form.
    for (int i = 0; i < extended.size(); ++i) EXPECT_EQ(form.List1->List(i).size(), before[i].size() + 16);
    // The fixed odds multiply to 1.50 * 2.00 = 3.00, which turns the pair products 3.00, 1.80 and
    // 2.40 into 9.00, 5.40 and 7.20.
    EXPECT_EQ(trimmed(form.List3->Items()), (QStringList{"9.00", "5.40", "7.20"}));
    for (const QString& t : form.List3->Items()) EXPECT_EQ(t, form.PadToWidth(t.trimmed(), 10));
    EXPECT_EQ(form.List13->Items(), extended);
    EXPECT_EQ(form.List10->Items(), form.List3->Items());
    EXPECT_EQ(form.List6->Items(), sortedCopy(form.List3->Items()));
    EXPECT_EQ(form.List8->Items(), extended);
    EXPECT_EQ(form.List9->Items(), form.List3->Items());
    EXPECT_EQ(form.Label10->text(), QStringLiteral("3"));
    EXPECT_EQ(form.SSTab1->Tab(), 1);
    EXPECT_EQ(form.SSTab2->Tab(), 0);
    // The fix table stays for the next press.
    EXPECT_EQ(form.FixCount, 2);
    EXPECT_EQ(fixRow(1), (QStringList{"1", "55555", "V", "1.50", "05"}));
    EXPECT_EQ(fixRow(2), (QStringList{"2", "44444", "10", "2.00", "04"}));
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(vplat::HourglassShown());
}

TEST_F(KeySideWindow, ExtendedOddsStartFromTheShownOddsText) {
    convert({row(11111, "H", "1,60", 1), row(22222, "D", "1,466", 2), row(33333, "V", "1,00", 3),
             row(44444, "H", "2,00", 4)});
    fix(4);
    mark({1, 2, 3});
    form.Command13->click();
    // 1.60 * 1.466 = 2.3456 shows 2.35; 1.466 alone shows 1.47.
    ASSERT_EQ(trimmed(form.List3->Items()), (QStringList{"2.35", "1.60", "1.47"}));
    form.Command19->click();
    // The rounded text is what gets multiplied: 2.35 * 2.00 = 4.70, where the exact product 2.3456
    // would give 4.69. Likewise 1.47 gives 2.94 and not 2.93.
    EXPECT_EQ(trimmed(form.List3->Items()), (QStringList{"4.70", "3.20", "2.94"}));
}

// The ban works on groups, so a fixed pick clashes with a different event of the same group just
// as with another outcome of the same event. Clashing rows are left out silently as long as at
// least one row survives.
TEST_F(KeySideWindow, RowsSharingABanGroupWithAFixedPickAreDropped) {
    struct Case {
        const char* name;
        QString fixed;
    };
    const Case cases[] = {
        {"another event of group 02", row(66666, "H", "2,00", 2)},
        {"another outcome of a marked event", row(22222, "V", "2,00", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        convert({row(11111, "H", "1,50", 1), row(22222, "D", "2,00", 2), row(33333, "V", "1,20", 3),
                 row(44444, "H", "2,50", 4), c.fixed});
        fix(5);
        mark({1, 2, 3, 4});
        form.Command13->click();
        // Three of the six pairs contain 22222 of group 02, and those are the ones that must go.
        ASSERT_EQ(form.List1->ListCount(), 6);
        form.Command19->click();
        // The first seven characters of an offer row are the id, the blank and the outcome, for
        // example "66666 H". With the star added they are the pick as it stands in a key row.
        const QString tail = c.fixed.left(7) + QLatin1Char('*');
        EXPECT_EQ(form.List1->Items(),
                  (QStringList{"11111 H*33333 V*" + tail, "11111 H*44444 H*" + tail, "33333 V*44444 H*" + tail}));
        // The surviving pairs have products of 1.80, 3.75 and 3.00, each doubled by the fixed odds
        // of 2.00.
        EXPECT_EQ(trimmed(form.List3->Items()), (QStringList{"3.60", "7.50", "6.00"}));
        EXPECT_EQ(form.List13->Items(), form.List1->Items());
        EXPECT_EQ(form.List10->Items(), form.List3->Items());
        EXPECT_EQ(form.Label10->text(), QStringLiteral("3"));
        EXPECT_TRUE(shown().empty());
    }
}

// The append checks each extended row as a whole, including the picks that were there before. The
// fixed pick has group 9, which no other offer shares, so a dropped row can only have clashed
// within itself.
TEST_F(KeySideWindow, RowHoldingTwoPicksOfOneGroupIsDropped) {
    // Type 4 checks neighbouring picks only: groups 1, 2, 1 meet in a row.
    convert({row(10000, "H", "1,50", 1), row(10001, "H", "1,50", 2), row(10002, "H", "1,50", 1),
             row(10003, "H", "1,50", 3), row(10004, "H", "1,50", 4), row(10005, "D", "2,00", 9)});
    fix(6);
    form.Command33->click();
    form.Command14->click();
    const QStringList built = form.List1->Items();
    auto bothOfGroupOne = [](const QString& r) {
        return r.contains(QStringLiteral("10000 H*")) && r.contains(QStringLiteral("10002 H*"));
    };
    QStringList expected;
    for (const QString& r : built)
        if (!bothOfGroupOne(r)) expected << r + QStringLiteral("10005 D*");
    // These two conditions keep the test from passing on nothing: the built key must contain rows
    // that have to go as well as rows that have to stay.
    ASSERT_TRUE(std::any_of(built.begin(), built.end(), bothOfGroupOne));
    ASSERT_FALSE(expected.isEmpty());

    form.Command19->click();
    EXPECT_EQ(form.List1->Items(), expected);
    EXPECT_EQ(form.List3->ListCount(), expected.size());
    EXPECT_EQ(form.Label10->text(), QString::number(expected.size()));
}

// When no row would survive, the command reports it and keeps the key, where dropping the clashing
// rows as usual would leave an empty one. Nothing may be written before this is known, so lists,
// labels and snapshots are compared as a whole.
TEST_F(KeySideWindow, KeyStaysWhenEveryRowWouldClash) {
    struct Case {
        const char* name;
        QStringList fixedRows;  // appended to the offer, fixed in this order
        bool pressTwice;
    };
    const Case cases[] = {
        {"second press with the same fixed pick", {row(66666, "H", "2,00", 6)}, true},
        {"two outcomes of one event", {row(66666, "H", "2,00", 6), row(66666, "V", "3,00", 6)}, false},
        {"two events of one group", {row(66666, "H", "2,00", 6), row(77777, "V", "3,00", 6)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList offer = {row(11111, "H", "1,50", 1), row(22222, "D", "2,00", 2), row(33333, "V", "1,20", 3)};
        offer << c.fixedRows;
        convert(offer);
        // The fixed offers follow the three others, so the first stands in row 4, and once it is
        // taken the next one moves up into that row.
        for (int i = 0; i < c.fixedRows.size(); ++i) fix(4);
        mark({1, 2, 3});
        form.Command13->click();
        if (c.pressTwice) {
            // The first press succeeds and gives each row the group-6 pick. The press under test
            // would add the same group a second time to all three.
            form.Command19->click();
            ASSERT_EQ(form.List1->ListCount(), 3);
        }
        form.SSTab1->SetTab(0);
        showEvaluation();
        const KeyState before = keyState();
        vplat::MsgBoxScript::clear();

        form.Command19->click();

        expectSameKey(keyState(), before);
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, keys::AllRowsClashMessage());
        EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
        EXPECT_EQ(shown()[0].title, kTitle);
        // The restore still finds the key as it was.
        form.Command36->click();
        // In the case with two presses this snapshot holds the rows as extended by the first
        // press, so the rejected one must not have touched it.
        EXPECT_EQ(form.List1->Items(), before.keySnapshot);
        vplat::MsgBoxScript::clear();
    }
}

// An evaluation belongs to the key it was made for, so its lists and sum go when the rows change.
// Label11 behaves as with the restore: it gets the count of 3 if the command has to switch to tab
// 1, and stays empty if that tab is already shown.
TEST_F(KeySideWindow, AppendingClearsAnEvaluationAndShowsTheKey) {
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        convert({row(11111, "H", "1,50", 1), row(22222, "D", "2,00", 2), row(33333, "V", "1,20", 3),
                 row(44444, "H", "2,00", 4)});
        fix(4);
        mark({1, 2, 3});
        form.Command13->click();
        form.SSTab1->SetTab(tab);
        showEvaluation();
        form.Label11->setText(QStringLiteral("x"));

        form.Command19->click();

        EXPECT_EQ(form.List1->ListCount(), 3);
        EXPECT_EQ(form.List11->ListCount(), 0);
        EXPECT_EQ(form.List12->ListCount(), 0);
        EXPECT_TRUE(form.Label3->text().isEmpty());
        EXPECT_EQ(form.SSTab2->Tab(), 0);
        EXPECT_EQ(form.SSTab1->Tab(), 1);
        EXPECT_EQ(form.Label11->text(), tab == 0 ? QStringLiteral("3") : QString());
    }
}

}  // namespace
