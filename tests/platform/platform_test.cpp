// The platform layer: lists, grids, the clipboard, initialisation values,
// file lookup and the scripted dialogs.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <random>

#include "platform/filedialog.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hugefile.h"
#include "tests/support/idle.h"
#include "tests/support/namedpipe.h"
#include "tests/support/pictures.h"
#include "tests/support/programfolder.h"
#include "tests/support/timing.h"

namespace {

TEST(ListBoxTest, SortedListKeepsRowsInOrderWhateverWayTheyCome) {
    vplat::ListBox one(nullptr, true), bulk(nullptr, true);
    const QStringList in = {QStringLiteral("  9.60"), QStringLiteral(" 12.00"), QStringLiteral("  2.13"),
                            QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("  2.13")};
    for (const QString& s : in) one.AddItem(s);
    bulk.AddItems(in.mid(0, 3));
    bulk.AddItems(in.mid(3));
    const QStringList expected = {QStringLiteral("  2.13"), QStringLiteral("  2.13"), QStringLiteral("  9.60"),
                                  QStringLiteral(" 12.00"), QStringLiteral("A"), QStringLiteral("b")};
    EXPECT_EQ(one.Items(), expected);
    EXPECT_EQ(bulk.Items(), expected);
    vplat::ListBox replaced(nullptr, true);
    replaced.AddItem(QStringLiteral("gone"));
    replaced.ReplaceItems(in);
    EXPECT_EQ(replaced.Items(), expected);
}

// The sorted lists' order is text order with letter case aside, as the
// case-insensitive comparison of the whole texts gives it, also where two
// texts differ in a letter of a surrogate pair (U+10400 and U+10428 are
// one letter in two cases).
TEST(ListBoxTest, SortOrderIsTextOrderWithLetterCaseAside) {
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("1"),
                              QStringLiteral(" "), QStringLiteral("*"), QStringLiteral(u"ő"), QStringLiteral(u"Ő"),
                              QStringLiteral(u"ß"), QStringLiteral(u"\U00010400"), QStringLiteral(u"\U00010428"),
                              QStringLiteral(u"\U00010401"), QString(QChar(0xD801)), QString(QChar(0xDC00))};
    std::mt19937 random(1101);
    const auto text = [&] {
        QString t;
        for (int n = int(random() % 6); n > 0; --n) t += pieces[random() % std::size(pieces)];
        return t;
    };
    for (int round = 0; round < 20000; ++round) {
        const QString a = text();
        // Often the same beginning, so that the texts differ further in.
        const QString b = random() % 2 ? a.left(int(random() % (a.size() + 1))) + text() : text();
        ASSERT_EQ(vplat::ListBox::SortsBefore(a, b), QString::compare(a, b, Qt::CaseInsensitive) < 0)
            << a.toUtf8().toHex().constData() << " " << b.toUtf8().toHex().constData();
    }
}

TEST(ListBoxTest, PlainListInsertsRemovesAndSelects) {
    vplat::ListBox l;
    l.AddItem(QStringLiteral("a"));
    l.AddItem(QStringLiteral("c"));
    EXPECT_EQ(l.AddItem(QStringLiteral("b"), 1), 1);
    EXPECT_EQ(l.Items(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(l.ListIndex(), -1);
    l.SetListIndex(2);
    EXPECT_EQ(l.ListIndex(), 2);
    l.RemoveItem(0);
    l.RemoveItem(7);  // out of range: nothing happens
    EXPECT_EQ(l.Items(), (QStringList{"b", "c"}));
    EXPECT_EQ(l.List(5), QString());
    l.Clear();
    EXPECT_EQ(l.ListCount(), 0);
}

TEST(ListBoxTest, FullListFillsInMilliseconds) {
    QStringList rows;
    for (int i = 0; i < 32767; ++i) rows << QStringLiteral("35001 H*35002 D*%1").arg(i, 5, 10, QLatin1Char('0'));
    vplat::ListBox plain, sorted(nullptr, true);
    plain.resize(270, 130);
    sorted.resize(270, 130);
    QElapsedTimer t;
    t.start();
    plain.AddItems(rows);
    sorted.AddItems(rows);
    plain.show();
    sorted.show();
    QCoreApplication::processEvents();
    EXPECT_LT(t.elapsed(), vtest::TimeLimitMs(500));
    EXPECT_EQ(plain.ListCount(), 32767);
    EXPECT_EQ(sorted.List(0), rows.first());
}

// The sideways scroll bar of a list: shown exactly when the extent is wider
// than the list's rows, reaching exactly as far as the extent, and the list
// quiet afterwards whatever its rows (a list that keeps showing and hiding
// its bar never goes idle).
TEST(ListBoxTest, HorizontalExtentSetsHowFarRowsScroll) {
    struct Case {
        int extent;  // pixels; -1: the list's own width plus `extra`
        int extra;
        int rows;
        bool sorted;
    };
    const Case cases[] = {
        {0, 0, 1, true},       // no extent, one row (the sorted odds list)
        {0, 0, 0, false},      // no extent, no row
        {-1, 0, 3, false},     // extent just as wide as the rows: no bar
        {-1, 1, 3, false},     // one pixel wider: a bar of one pixel
        {813, 0, 1, false},    // the key list's extent, one row
        {813, 0, 400, false},  // the key list's extent, a vertical bar too
        {0, 0, 400, true},     // no extent, a vertical bar
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "extent " << c.extent << "+" << c.extra << ", rows " << c.rows);
        QWidget window;
        window.resize(400, 300);
        auto* l = new vplat::ListBox(&window, c.sorted);
        l->setGeometry(10, 10, 119, 121);  // the size of the sorted odds list
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QStringList rows;
        for (int i = 0; i < c.rows; ++i) rows << QStringLiteral("%1").arg(1.5 + i, 10, 'f', 2);
        if (c.extent >= 0) l->SetHorizontalExtent(c.extent);
        l->AddItems(rows);
        QTest::qWait(20);
        if (c.extent < 0) l->SetHorizontalExtent(l->viewport()->width() + c.extra);
        EXPECT_IDLE("rows and an extent");
        const int width = l->viewport()->width();
        QScrollBar* h = l->horizontalScrollBar();
        EXPECT_EQ(h->isVisible(), l->HorizontalExtent() > width);
        EXPECT_EQ(h->maximum(), std::max(0, l->HorizontalExtent() - width));
        EXPECT_EQ(h->minimum(), 0);
        if (h->isVisible()) {
            // Scrolled to the end, the last pixel of the extent is the list's last.
            h->setValue(h->maximum());
            EXPECT_EQ(h->value() + width, l->HorizontalExtent());
        }
        // Setting the same extent again changes nothing and stays quiet.
        QSignalSpy ranges(h, &QScrollBar::rangeChanged);
        l->SetHorizontalExtent(l->HorizontalExtent());
        EXPECT_IDLE("the same extent again");
        EXPECT_EQ(ranges.count(), 0);
    }
}

TEST(GridTest, ClicksSetTheCurrentCellAndTheSelection) {
    vplat::Grid g(nullptr, 11, 5);
    QSignalSpy clicks(&g, &vplat::Grid::Click);
    g.ClickCell(3, 3);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(g.SelStartCol(), 3);
    EXPECT_EQ(g.SelEndCol(), 3);
    g.ClickCell(5, 0);  // the row number selects the whole row
    EXPECT_EQ(g.Row(), 5);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.SelStartCol(), 1);
    EXPECT_EQ(g.SelEndCol(), 4);
    EXPECT_EQ(clicks.count(), 2);
    // Setting the current cell from the program is no click.
    g.SetRow(2);
    g.SetCol(4);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(GridTest, CellsKeepTextsAndPicturesAndClearInBlocks) {
    vplat::Grid g(nullptr, 1001, 5);
    QPixmap pic(16, 16);
    pic.fill(Qt::red);
    g.SetRow(7);
    g.SetCol(3);
    g.SetText(QStringLiteral("2.10"));
    g.SetPicture(pic);
    EXPECT_TRUE(g.HasCellPicture(7, 3));
    EXPECT_EQ(g.TextMatrix(7, 3), QStringLiteral("2.10"));
    g.SetTextMatrix(0, 0, QStringLiteral(" Ssz."));
    g.SetTextMatrix(1000, 0, QStringLiteral("1000"));
    g.SetTextMatrix(1001, 0, QStringLiteral("outside"));  // no such row: ignored
    g.ClearCells(1, 1000, 0, 4);
    EXPECT_FALSE(g.HasCellPicture(7, 3));
    EXPECT_TRUE(g.TextMatrix(7, 3).isEmpty());
    EXPECT_TRUE(g.TextMatrix(1000, 0).isEmpty());
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral(" Ssz."));
    EXPECT_EQ(g.Rows(), 1001);
}

TEST(SystemTest, ClipboardLineFeedsBecomeCrLf) {
    vplat::SetClipboardText(QStringLiteral("a\nb\r\nc\rd\n"));
    EXPECT_EQ(vplat::ClipboardText(), QStringLiteral("a\r\nb\r\nc\rd\r\n"));
}

TEST(SystemTest, ProgramFilesAreFoundWithoutRegardToCase) {
    ProgramFolder folder;
    EXPECT_EQ(vplat::ProgramFile(QStringLiteral("xx.bmp")), folder.file(QStringLiteral("XX.BMP")));
    EXPECT_EQ(vplat::ProgramFile(QStringLiteral("XXZ.BMP")), folder.file(QStringLiteral("xxz.bmp")));
    EXPECT_EQ(vplat::ProgramFile(QStringLiteral("missing.txt")), folder.file(QStringLiteral("missing.txt")));

    // Through a folder of the program folder, each step without regard to case.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("VKulcs")));
    QFile index(folder.file(QStringLiteral("VKulcs/Tippek.INF")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    EXPECT_EQ(vplat::ProgramFile(QStringLiteral("vkulcs")), folder.file(QStringLiteral("VKulcs")));
    EXPECT_EQ(vplat::ProgramFile(QStringLiteral("vkulcs/tippek.inf")), folder.file(QStringLiteral("VKulcs/Tippek.INF")));
    EXPECT_EQ(vplat::ProgramFile(QStringLiteral("vkulcs/03_04_01_t34")),
              folder.file(QStringLiteral("VKulcs/03_04_01_t34")));
    EXPECT_EQ(vplat::ProgramFile(QStringLiteral("other/tippek.inf")), folder.file(QStringLiteral("other/tippek.inf")));
}

TEST(SystemTest, IniValuesAreCutAndUnquoted) {
    ProgramFolder folder;
    QFile f(folder.file(QStringLiteral("test.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; comment\r\n[a]\r\nlong=" + QByteArray(300, 'x') + "\r\nq=\"quoted value\"\r\n[b]\r\nk=2\r\n");
    f.close();
    EXPECT_EQ(vplat::ReadIniValue("a", "long", "test.ini").size(), 254);
    EXPECT_EQ(vplat::ReadIniValue("A", "Q", "test.ini"), QStringLiteral("quoted value"));
    EXPECT_EQ(vplat::ReadIniValue("a", "k", "test.ini"), QString());
    EXPECT_EQ(vplat::ReadIniValue("b", "k", folder.file("test.ini")), QStringLiteral("2"));
    EXPECT_EQ(vplat::ReadIniValue("b", "k", "missing.ini"), QString());
}

// Pictures and initialisation values are read as every file is: a named
// pipe in place of one is a file that cannot be read, and nothing waits on it.
TEST(SystemTest, PicturesAndIniFilesAreReadOnlyFromPlainFiles) {
    ProgramFolder folder;
    for (const char* name : {"XX.BMP", "xxz.bmp", "hand.ico", "varmolaweb.png"})
        EXPECT_FALSE(vplat::ProgramPicture(QLatin1String(name)).isNull()) << name;
    EXPECT_TRUE(vplat::ProgramPicture(QStringLiteral("missing.bmp")).isNull());

    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("xxz.bmp"))));
    const NamedPipe picture(folder.file(QStringLiteral("xxz.bmp")));
    ASSERT_TRUE(picture.ok());
    EXPECT_TRUE(picture.returnsAlone([] { EXPECT_TRUE(vplat::ProgramPicture(QStringLiteral("xxz.bmp")).isNull()); }));

    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("win.ini"))));
    {
        const NamedPipe ini(folder.file(QStringLiteral("win.ini")));
        ASSERT_TRUE(ini.ok());
        EXPECT_TRUE(ini.returnsAlone([] { EXPECT_EQ(vplat::ReadIniValue("intl", "sDecimal", "win.ini"), QString()); }));
    }

    // Far bigger than any picture or initialisation file: not read.
    ASSERT_TRUE(MakeHugeFile(folder.file(QStringLiteral("XX.BMP"))));
    EXPECT_TRUE(vplat::ProgramPicture(QStringLiteral("XX.BMP")).isNull());
    ASSERT_TRUE(MakeHugeFile(folder.file(QStringLiteral("win.ini"))));
    EXPECT_EQ(vplat::ReadIniValue("intl", "sDecimal", "win.ini"), QString());
}

// A picture is decoded once and shared by every call, until its file
// changes; a picture bigger than a picture file may take on the screen
// (four bytes a pixel) is not shown, as a picture that cannot be read.
TEST(SystemTest, PicturesAreSharedAndBoundInSize) {
    ProgramFolder folder;
    const QPixmap mark = vplat::ProgramPicture(QStringLiteral("XX.BMP"));
    ASSERT_FALSE(mark.isNull());
    EXPECT_EQ(vplat::ProgramPicture(QStringLiteral("XX.BMP")).cacheKey(), mark.cacheKey());
    EXPECT_EQ(vplat::ProgramPicture(QStringLiteral("xx.bmp")).cacheKey(), mark.cacheKey());
    EXPECT_NE(vplat::ProgramPicture(QStringLiteral("xxz.bmp")).cacheKey(), mark.cacheKey());

    const struct Case {
        QSize size;
        bool shown;
    } cases[] = {
        {QSize(30, 20), true},
        {QSize(2048, 2048), true},    // 16 MiB on the screen
        {QSize(2048, 2049), false},
        {QSize(1024, 4096), true},
        {QSize(1024, 4097), false},
        {QSize(5000, 5000), false},
    };
    for (const Case& c : cases) {
        // Each picture light and dark in turn: a file that changed.
        for (const bool dark : {true, false}) {
            ASSERT_TRUE(WritePicture(folder.file(QStringLiteral("XX.BMP")), c.size, dark));
            const QPixmap picture = vplat::ProgramPicture(QStringLiteral("xx.bmp"));
            EXPECT_EQ(picture.isNull(), !c.shown) << c.size.width() << " x " << c.size.height();
            if (!c.shown) continue;
            EXPECT_EQ(picture.size(), c.size);
            EXPECT_EQ(QColor(picture.toImage().pixel(0, 0)), dark ? QColor(Qt::black) : QColor(Qt::white));
            EXPECT_NE(picture.cacheKey(), mark.cacheKey());
            EXPECT_EQ(vplat::ProgramPicture(QStringLiteral("XX.BMP")).cacheKey(), picture.cacheKey());
        }
    }
}

TEST(SystemTest, StartingAMissingProgramFails) {
    ProgramFolder folder;
    EXPECT_FALSE(vplat::StartProgram(folder.file(QStringLiteral("Tizedes"))));
    EXPECT_FALSE(vplat::StartProgram(folder.file(QStringLiteral("zevir.tes"))));  // not executable
}

TEST(DialogScriptTest, AnswersAndRecordsDialogs) {
    ProgramFolder folder;
    vplat::CommonDialog d;
    d.initDir = folder.path();
    d.fileName = QStringLiteral("fogadas.txt");
    d.filter = QStringLiteral("Minden(*.*)|*.*|Text(*.txt)|*.txt");
    d.defaultExt = QStringLiteral("txt");
    vplat::FileDialogScript::setNextFile(folder.file(QStringLiteral("mine")));
    vplat::FileDialogScript::setNextCancel();
    EXPECT_TRUE(d.showSave());
    EXPECT_EQ(d.fileName, folder.file(QStringLiteral("mine.txt")));
    EXPECT_FALSE(d.showOpen());  // cancelled: the name stays
    EXPECT_EQ(d.fileName, folder.file(QStringLiteral("mine.txt")));
    ASSERT_EQ(vplat::FileDialogScript::shown().size(), 2u);
    EXPECT_TRUE(vplat::FileDialogScript::shown()[0].save);
    EXPECT_EQ(vplat::FileDialogScript::shown()[0].fileName, QStringLiteral("fogadas.txt"));
    EXPECT_EQ(vplat::QtNameFilters(d.filter), (QStringList{"Minden (*.*)", "Text (*.txt)"}));

    vplat::MsgBoxScript::setNextAnswer(vplat::MsgResult::Cancel);
    EXPECT_EQ(vplat::MsgBox("q", vplat::MsgIcon::Question, vplat::MsgButtons::OkCancel, "t"), vplat::MsgResult::Cancel);
    EXPECT_EQ(vplat::MsgBox("q", vplat::MsgIcon::Question, vplat::MsgButtons::OkCancel, "t"), vplat::MsgResult::Ok);
    EXPECT_EQ(vplat::MsgBoxScript::shown().size(), 2u);
}

}  // namespace

namespace {
TEST(GridTest, EveryMouseClickOnACellIsAClick) {
    vplat::Grid g(nullptr, 11, 5);
    g.resize(300, 250);
    g.show();
    QSignalSpy clicks(&g, &vplat::Grid::Click);
    for (int r : {1, 2, 4, 4, 1}) {
        const QRect cell = g.visualRect(g.model()->index(r - 1, 2));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(g.Row(), r);
    }
    EXPECT_EQ(clicks.count(), 5);
}
}  // namespace

// A PDF file that cannot be written whole fails the document with the
// reason, wherever the writing stops; a whole one does not.
TEST(PrinterTest, AFileThatCannotBeWrittenWholeFailsTheDocument) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    auto printPages = [&](int pages) {
        std::unique_ptr<vplat::Printer> printer = vplat::OpenPdfPrinter(path);
        printer->setFontName(QStringLiteral("arial black"));
        printer->setScale(vplat::Printer::Scale::Millimetres);
        for (int page = 0; page < pages; ++page) {
            if (page > 0) printer->newPage();
            for (int mark = 0; mark < 60; ++mark) {
                printer->setCurrentX(10 + mark);
                printer->setCurrentY(10 + 3 * mark);
                printer->print(QStringLiteral("x"));
            }
        }
        printer->endDoc();
        return printer;
    };
    ASSERT_FALSE(printPages(20)->failed());
    const qint64 whole = QFileInfo(path).size();
    ASSERT_GT(whole, 20000);
    const QString reason = QStringLiteral("a nyomtatási fájl nem írható ki teljesen a(z) %1 mappába: "
                                          "a fájl nagyobb lenne a megengedettnél")
                               .arg(dir.path());
    for (const qint64 limit : {qint64(0), qint64(4096), whole / 2, whole - 100}) {
        SCOPED_TRACE("cut at " + std::to_string(limit) + " of " + std::to_string(whole) + " bytes");
        const FileSizeLimit full{rlim_t(limit)};
        ASSERT_TRUE(full.ok());
        const std::unique_ptr<vplat::Printer> printer = printPages(20);
        EXPECT_TRUE(printer->failed());
        EXPECT_EQ(printer->error().toStdString(), reason.toStdString());
    }
}
