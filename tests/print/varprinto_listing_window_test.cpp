// The A4 key listing through the printing window ("Lapra nyomtat"): the
// confirmation, the listing lines kept in List7, the pages printed into a
// recording printer (headers, columns, line numbers, continuation lines),
// the rows-per-page field, a printer that fails; and a listing written to a
// PDF file, read back with pdftotext.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/sitesettings.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "print/form1.h"
#include "tests/support/varprintowindowtest.h"

using vplat::MsgBoxScript::shown;
using vplat::RecordingPrinter;

namespace {

const QString kTitle = QStringLiteral("Morvik-Soft/2018");
const QString kFont = QStringLiteral("times new roman");
const QString kConfirm = QStringLiteral("A betöltött kulcs A4-s lapra nyomtatása !");
const QString kDate = QStringLiteral("2026-01-02");
const QString kNewPage = QStringLiteral("new page");
const QString kEnd = QStringLiteral("end of document");

std::string Shown(const QStringList& lines) { return ("[" + lines.join(QStringLiteral("|")) + "]").toStdString(); }

// A printed log as the one expected: on a difference, the first line that
// differs and the lines around it.
::testing::AssertionResult SameLog(const QStringList& log, const QStringList& expected) {
    if (log == expected) return ::testing::AssertionSuccess();
    qsizetype i = 0;
    while (i < log.size() && i < expected.size() && log[i] == expected[i]) ++i;
    auto failure = ::testing::AssertionFailure();
    failure << "line " << i << " of " << log.size() << " printed (" << expected.size() << " expected):\n  printed:  "
            << (i < log.size() ? log[i].toStdString() : "(none)")
            << "\n  expected: " << (i < expected.size() ? expected[i].toStdString() : "(none)");
    for (qsizetype j = std::max<qsizetype>(0, i - 3); j < std::min(log.size(), i + 4); ++j)
        failure << "\n  printed " << j << ": " << log[j].toStdString();
    return failure;
}

// The listing line of a key row written independently of the listing code:
// each pick's id, ":", its outcome field, the picks one blank apart; picks
// 12 on in continuation lines of nine, each starting with "*".
QStringList RowLines(const QString& row) {
    QStringList entries;
    for (qsizetype at = 0; at + 7 <= row.size(); at += 8) entries << row.mid(at, 5) + u':' + row.mid(at + 5, 2);
    QStringList lines = {entries.mid(0, 11).join(u' ')};
    for (qsizetype from = 11; from < entries.size(); from += 9) lines << u'*' + entries.mid(from, 9).join(u' ');
    return lines;
}
QStringList KeyLines(const QStringList& rows) {
    QStringList lines;
    for (const QString& r : rows) lines << RowLines(r);
    return lines;
}

// The log lines of a page's header: the empty bold line at the top, the
// header text and the date on the second line, the empty line that ends
// the header (bold off).
QStringList HeaderEntries(int page) {
    return {RecordingPrinter::TextEntry(page, 0, 0, kFont, 12, true, QString()),
            RecordingPrinter::TextEntry(page, 1200, 240, kFont, 12, true, site::ListingHeader()),
            RecordingPrinter::TextEntry(page, 8400, 240, kFont, 12, true, kDate),
            RecordingPrinter::TextEntry(page, 0, 480, kFont, 12, false, QString())};
}

// Line k, the q-th of its column starting at x0: its number right-aligned
// against x0 + 600 with the test's measurer (100 twips a character), the
// line where the number ends (120 twips a character in the recording
// printer).
QStringList LineEntries(int page, double x0, int q, int k, const QString& line) {
    const QString number = QString::number(k).rightJustified(3, u' ');
    const double x = x0 + 600 - 100 * double(number.size());
    const double y = (q + 4) * 240;
    return {RecordingPrinter::TextEntry(page, x, y, kFont, 12, false, number + QStringLiteral(". ")),
            RecordingPrinter::TextEntry(page, x + 120 * double(number.size() + 2), y, kFont, 12, false, line)};
}

// The whole log of a listing of these lines, `perColumn` lines a column, the
// columns of a page starting at `starts`.
QStringList ListingLog(const QStringList& lines, int perColumn, const std::vector<double>& starts) {
    QStringList out;
    const qsizetype perPage = qsizetype(perColumn) * qsizetype(starts.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int page = int(i / perPage) + 1;
        if (i % perPage == 0) {
            if (page > 1) out << kNewPage;
            out << HeaderEntries(page);
        }
        const double x0 = starts[size_t((i % perPage) / perColumn)];
        out << LineEntries(page, x0, int(i % perColumn) + 1, int(i) + 1, lines[i]);
    }
    out << kEnd;
    return out;
}

class VarprintoListing : public VarprintoPrinterTest {
protected:
    void SetUp() override {
        VarprintoPrinterTest::SetUp();
        form.ListingDate = [] { return kDate; };
        form.NumberWidth = [](const QString& text) { return 100.0 * double(text.size()); };
    }
    // "Lapra nyomtat", the confirmation answered with `answer`.
    void printListing(vplat::MsgResult answer = vplat::MsgResult::Ok) {
        vplat::MsgBoxScript::setNextAnswer(answer);
        form.Command3D8->click();
    }
};

TEST_F(VarprintoListing, TwoPagesOfTwoColumns) {
    const QStringList rows = rowsOf(3, 130);
    loadLines(rows);
    ASSERT_EQ(form.List1->ListCount(), 130);
    form.Text5->setText(QStringLiteral("60"));
    reset();
    printListing();
    EXPECT_EQ(Shown(messages()), Shown({kConfirm}));

    const QStringList lines = KeyLines(rows);
    ASSERT_EQ(lines.size(), 130);
    ASSERT_EQ(lines[0].size(), 26);
    EXPECT_EQ(Shown(form.List7->Items()), Shown(lines));

    // Page 1: lines 1 to 60 in the first column, 61 to 120 in the second
    // (26 characters and 6 of space: 32 cells of 120 twips); page 2: 121 to
    // 130.
    QStringList expected = HeaderEntries(1);
    for (int k = 1; k <= 60; ++k) expected << LineEntries(1, 0, k, k, lines[k - 1]);
    for (int k = 61; k <= 120; ++k) expected << LineEntries(1, 3840, k - 60, k, lines[k - 1]);
    expected << kNewPage << HeaderEntries(2);
    for (int k = 121; k <= 130; ++k) expected << LineEntries(2, 0, k - 120, k, lines[k - 1]);
    expected << kEnd;
    EXPECT_TRUE(SameLog(*log, expected));

    // The same log as written out.
    const auto at = [this](qsizetype i) { return i < log->size() ? log->at(i) : QString(); };
    EXPECT_EQ(at(0), QStringLiteral(R"(page 1 x 0.00 y 0.00 font "times new roman" size 12 bold: )"));
    EXPECT_EQ(at(1), QStringLiteral(R"(page 1 x 1200.00 y 240.00 font "times new roman" size 12 bold: )") + site::ListingHeader());
    EXPECT_EQ(at(2), QStringLiteral(R"(page 1 x 8400.00 y 240.00 font "times new roman" size 12 bold: 2026-01-02)"));
    EXPECT_EQ(at(3), QStringLiteral(R"(page 1 x 0.00 y 480.00 font "times new roman" size 12: )"));
    EXPECT_EQ(at(4), QStringLiteral(R"(page 1 x 300.00 y 1200.00 font "times new roman" size 12:   1. )"));
    EXPECT_EQ(at(5), QStringLiteral(R"(page 1 x 900.00 y 1200.00 font "times new roman" size 12: )") + lines[0]);
    EXPECT_EQ(at(4 + 2 * 59), QStringLiteral(R"(page 1 x 300.00 y 15360.00 font "times new roman" size 12:  60. )"));
    EXPECT_EQ(at(4 + 2 * 60), QStringLiteral(R"(page 1 x 4140.00 y 1200.00 font "times new roman" size 12:  61. )"));
    EXPECT_EQ(at(4 + 2 * 120), kNewPage);
    EXPECT_EQ(at(4 + 2 * 120 + 5), QStringLiteral(R"(page 2 x 300.00 y 1200.00 font "times new roman" size 12: 121. )"));
    EXPECT_EQ(at(log->size() - 3), QStringLiteral(R"(page 2 x 300.00 y 3360.00 font "times new roman" size 12: 130. )"));
    qsizetype headers = 0;
    for (const QString& l : *log) headers += l.endsWith(QStringLiteral(" bold: ") + site::ListingHeader());
    EXPECT_EQ(headers, 2);
}

TEST_F(VarprintoListing, ColumnsAndContinuationLinesByPickCount) {
    struct Case {
        int picks, rows;
        const char* perPage;  // the rows-per-page field
        int perColumn;
        std::vector<double> starts;
        int lines, pages;
    } cases[] = {
        {1, 13, "2", 2, {0, 1680, 3360, 5040, 6720, 8400}, 13, 2},
        {2, 7, "2", 2, {0, 2760, 5520}, 7, 2},
        {4, 5, "2", 2, {0, 4920}, 5, 2},
        {10, 3, "2", 2, {0}, 3, 2},
        // A continuation line takes the next number, in the next column or on
        // the next page when the row's first line ends one.
        {12, 2, "3", 3, {0}, 4, 2},
        {25, 3, "4", 4, {0}, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picks);
        const QStringList rows = rowsOf(c.picks, c.rows);
        loadLines(rows);
        ASSERT_EQ(form.List1->ListCount(), c.rows);
        ASSERT_EQ(form.EventsPerRow, c.picks);
        form.Text5->setText(QString::fromLatin1(c.perPage));
        reset();
        printListing();
        EXPECT_EQ(Shown(messages()), Shown({kConfirm}));
        const QStringList lines = KeyLines(rows);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(Shown(form.List7->Items()), Shown(lines));
        EXPECT_EQ(log->count(kNewPage) + 1, c.pages);
        EXPECT_TRUE(SameLog(*log, ListingLog(lines, c.perColumn, c.starts)));
    }
    // A row of 25 picks as its three lines read.
    const QStringList row25 = RowLines(rowsOf(25, 1).front());
    ASSERT_EQ(row25.size(), 3);
    EXPECT_EQ(row25[2], QStringLiteral("*12001: V 12101: H 12201: D 12301: V 12401: H"));
}

TEST_F(VarprintoListing, FourDigitLineNumbers) {
    // 1001 rows of one pick, 1000 lines a column: line 1001 opens the second
    // column.
    const QStringList rows = rowsOf(1, 1001);
    loadLines(rows);
    ASSERT_EQ(form.List1->ListCount(), 1001);
    form.Text5->setText(QStringLiteral("1000"));
    reset();
    printListing();
    EXPECT_EQ(Shown(messages()), Shown({kConfirm}));
    const QStringList lines = KeyLines(rows);
    EXPECT_TRUE(SameLog(*log, ListingLog(lines, 1000, {0, 1680, 3360, 5040, 6720, 8400})));
    // "1000" measures 400 twips: the number starts at 200, the line six
    // characters later.
    const qsizetype n = log->size();
    ASSERT_GE(n, 5);
    EXPECT_EQ(log->at(n - 5), QStringLiteral(R"(page 1 x 200.00 y 240960.00 font "times new roman" size 12: 1000. )"));
    EXPECT_EQ(log->at(n - 4), QStringLiteral(R"(page 1 x 920.00 y 240960.00 font "times new roman" size 12: )") + lines[999]);
    EXPECT_EQ(log->at(n - 3), QStringLiteral(R"(page 1 x 1880.00 y 1200.00 font "times new roman" size 12: 1001. )"));
    EXPECT_EQ(log->at(n - 1), kEnd);
}

TEST_F(VarprintoListing, RowsPerPageField) {
    // 62 lines: how many the first column takes.
    const QStringList rows = rowsOf(3, 62);
    loadLines(rows);
    const QStringList lines = KeyLines(rows);
    struct Case {
        const char* field;
        int perColumn;
    } cases[] = {{"60", 60}, {"60.5", 61}, {"31", 31}, {"", 60}, {"0", 60}, {"-5", 60}, {"abc", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        form.Text5->setText(QString::fromLatin1(c.field));
        reset();
        printListing();
        EXPECT_EQ(Shown(messages()), Shown({kConfirm}));
        EXPECT_TRUE(SameLog(*log, ListingLog(lines, c.perColumn, {0, 3840})));
        EXPECT_EQ(form.Text5->text(), QString::fromLatin1(c.field));  // the field is left as typed
    }
}

TEST_F(VarprintoListing, CancelAtTheConfirmation) {
    const QStringList first = rowsOf(3, 2);
    loadLines(first);
    reset();
    printListing();
    ASSERT_EQ(Shown(form.List7->Items()), Shown(KeyLines(first)));

    // Another key; the listing cancelled: nothing printed, List7 as it was.
    loadLines(rowsOf(5, 4));
    ASSERT_EQ(form.List1->ListCount(), 4);
    reset();
    printListing(vplat::MsgResult::Cancel);
    EXPECT_EQ(Shown(messages()), Shown({kConfirm}));
    EXPECT_EQ(Shown(*log), "[]");
    EXPECT_EQ(Shown(form.List7->Items()), Shown(KeyLines(first)));
}

TEST_F(VarprintoListing, NothingWithoutAKey) {
    reset();
    printListing();
    EXPECT_EQ(Shown(messages()), "[]");
    EXPECT_EQ(Shown(*log), "[]");
    EXPECT_EQ(form.List7->ListCount(), 0);
}

// A recording printer that is broken from the start (no printer), or that
// breaks down at its `breakAt`-th text: that text and all after it are lost.
class FailingPrinter : public RecordingPrinter {
public:
    FailingPrinter(std::shared_ptr<QStringList> log, int breakAt, QString reason)
        : RecordingPrinter(std::move(log)), left_(breakAt), reason_(std::move(reason)) {
        if (breakAt == 0) breakDown(reason_);
    }

protected:
    void draw(const QString& text) override {
        if (--left_ == 0) {
            breakDown(reason_);
            return;
        }
        RecordingPrinter::draw(text);
    }

private:
    int left_;
    QString reason_;
};

TEST_F(VarprintoListing, PrinterFailure) {
    const QStringList rows = rowsOf(3, 10);
    loadLines(rows);
    const QStringList full = ListingLog(KeyLines(rows), 60, {0, 3840});
    struct Case {
        const char* what;
        int breakAt;
        const char* reason;
        int printed;  // log lines kept
    } cases[] = {
        {"no printer", 0, "nincs telepített nyomtató", 0},
        {"breaks at the first line number", 5, "a papír elakadt", 4},
        {"breaks at the last line", 24, "a papír elakadt", 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString reason = QString::fromUtf8(c.reason);
        vplat::SetPrinterFactory([log = log, c, reason] { return std::make_unique<FailingPrinter>(log, c.breakAt, reason); });
        reset();
        printListing();
        EXPECT_EQ(Shown(messages()),
                  Shown({kConfirm, QStringLiteral("A nyomtatás nem sikerült: ") + reason + QStringLiteral(" !")}));
        EXPECT_EQ(Shown(*log), Shown(full.mid(0, c.printed)));  // no end of document
    }
}

// --- PDF ---------------------------------------------------------------------------------------------------------

// The text of each page as pdftotext lays it out, blanks run together.
std::optional<QStringList> PdfPageTexts(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    for (QString& page : pages) page = page.simplified();
    return pages;
}

// With the window's own measurer and date.
using VarprintoListingPdf = VarprintoWindowTest;

TEST_F(VarprintoListingPdf, TwoPagesInAPdfFile) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
    const QStringList rows = rowsOf(3, 130);
    loadLines(rows);
    ASSERT_EQ(form.List1->ListCount(), 130);
    form.Text5->setText(QStringLiteral("60"));
    const QString pdf = folder.file(QStringLiteral("lista.pdf"));
    vplat::SetPrinterFactory([pdf] { return vplat::OpenPdfPrinter(pdf); });
    vplat::MsgBoxScript::clear();
    const QString dayBefore = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    form.Command3D8->click();
    const QString dayAfter = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    vplat::SetPrinterFactory({});
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, kConfirm);

    const auto pages = PdfPageTexts(pdf);
    ASSERT_TRUE(pages) << "pdftotext could not read " << pdf.toStdString();
    ASSERT_EQ(pages->size(), 2) << Shown(*pages);
    const QStringList lines = KeyLines(rows);
    for (qsizetype p = 0; p < 2; ++p) {
        SCOPED_TRACE(p + 1);
        const QString& page = (*pages)[p];
        EXPECT_TRUE(page.contains(site::ListingHeader())) << page.toStdString();
        EXPECT_TRUE(page.contains(dayBefore) || page.contains(dayAfter)) << page.toStdString();
        const std::vector<int> numbers = p == 0 ? std::vector<int>{1, 2, 59, 60, 61, 100, 120} : std::vector<int>{121, 129, 130};
        for (int k : numbers)
            EXPECT_TRUE(page.contains(QStringLiteral("%1. ").arg(k) + lines[k - 1])) << k << ": " << page.toStdString();
    }
    EXPECT_FALSE((*pages)[0].contains(lines[120]));
    EXPECT_FALSE((*pages)[1].contains(lines[119]));
}

}  // namespace
