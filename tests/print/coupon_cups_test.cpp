// Coupons printed through a real print system: the window's "Szelv. kitölt"
// with no printer hook, so the coupons go through Qt's printer to the CUPS
// scheduler named by CUPS_SERVER and its default queue. The queue of
// scripts/cups-printer.sh writes every job as a PDF file; pdftotext reads the
// marks back from it. Without that scheduler the printing case is skipped.
// The case without any printer points CUPS_SERVER at a socket where nothing
// listens and needs no scheduler.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "common/sitesettings.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "print/coupon.h"
#include "print/form1.h"
#include "tests/support/timing.h"
#include "tests/support/varprintowindowtest.h"

using vplat::MsgBoxScript::shown;

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;
constexpr double kTolerance = 0.1;  // millimetres

// Whether something accepts connections on a Unix socket.
bool SocketAnswers(const QByteArray& path) {
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

// libcups reads CUPS_SERVER once and keeps the server and its connection for
// the whole process; this points it at another server for one test and back.
class CupsServer {
public:
    explicit CupsServer(const QByteArray& server)
        : had_(qEnvironmentVariableIsSet("CUPS_SERVER")), before_(qgetenv("CUPS_SERVER")) {
        qputenv("CUPS_SERVER", server);
        Forget();
    }
    ~CupsServer() {
        if (had_)
            qputenv("CUPS_SERVER", before_);
        else
            qunsetenv("CUPS_SERVER");
        Forget();
    }

private:
    // Makes libcups, when Qt has loaded it, read CUPS_SERVER again.
    static void Forget() {
        void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return;
        using SetServer = void (*)(const char*);
        if (auto set = reinterpret_cast<SetServer>(dlsym(lib, "cupsSetServer"))) set(nullptr);
        dlclose(lib);
    }
    bool had_;
    QByteArray before_;
};

// Removes an environment variable for one test.
class Unset {
public:
    explicit Unset(const char* name) : name_(name), had_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name)) {
        qunsetenv(name);
    }
    ~Unset() {
        if (had_) qputenv(name_, before_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray before_;
};

// One word pdftotext found: its text and the top left of its box in
// millimetres from the top left of the page.
struct Word {
    QString text;
    double x = 0, y = 0;
};
struct PdfPage {
    double width = 0, height = 0;  // millimetres
    std::vector<Word> words;
};

// The pages and words of a PDF file as `pdftotext -bbox` reads them.
std::optional<std::vector<PdfPage>> ReadPdf(const QString& path, QString* error) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("pdftotext failed: ") + p.errorString() + QString::fromUtf8(p.readAllStandardError());
        return std::nullopt;
    }
    const QString xhtml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                       R"re(xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    std::vector<PdfPage> pages;
    for (auto it = tag.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0) {
            pages.push_back({m.captured(1).toDouble() * kMillimetresPerPoint,
                             m.captured(2).toDouble() * kMillimetresPerPoint, {}});
        } else if (!pages.empty()) {
            QString text = m.captured(5);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            pages.back().words.push_back(
                {text, m.captured(3).toDouble() * kMillimetresPerPoint, m.captured(4).toDouble() * kMillimetresPerPoint});
        }
    }
    return pages;
}

QString Describe(const std::vector<Word>& words) {
    QStringList out;
    for (const Word& w : words) out << QStringLiteral("\"%1\" (%2, %3)").arg(w.text).arg(w.x, 0, 'f', 2).arg(w.y, 0, 'f', 2);
    return out.join(QStringLiteral(", "));
}

// The job files the queue has written so far, with their times.
QHash<QString, QDateTime> JobFiles(const QDir& dir) {
    QHash<QString, QDateTime> files;
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("job-*.pdf")}, QDir::Files))
        files.insert(f.fileName(), f.lastModified());
    return files;
}

class CouponsOnAPrintQueue : public VarprintoWindowTest {
protected:
    // Two key rows of four picks: ids with every digit, all three outcomes.
    const QStringList rows = {QStringLiteral("27394 H*50816 D*63152 V*98407 H*"),
                              QStringLiteral("40512 V*18263 H*72945 D*35671 V*")};

    // Loads the key, ticks the 10 x 1 stake box and the combination box of
    // three picks out of four, as the user does.
    void prepareKey() {
        loadLines(rows);
        ASSERT_EQ(form.List1->ListCount(), 2);
        ASSERT_TRUE(shown().empty()) << shown()[0].text.toStdString();
        clickBox(form.Check1[0]);
        ASSERT_TRUE(form.Check1[0]->isChecked());
        ASSERT_EQ(form.Check7.size(), 4u);
        clickBox(form.Check7[2]);
        ASSERT_TRUE(form.Check7[2]->isChecked());
    }
    // Presses "Szelv. kitölt"; the time the window was busy.
    qint64 pressPrint() {
        QElapsedTimer busy;
        busy.start();
        QTest::mouseClick(form.Command3D1, Qt::LeftButton);
        return busy.elapsed();
    }
};

TEST_F(CouponsOnAPrintQueue, TheCouponsArriveAsPagesWithTheMarksInPlace) {
    const QByteArray server = qgetenv("CUPS_SERVER");
    if (server.isEmpty() || !SocketAnswers(server))
        GTEST_SKIP() << "no print scheduler answers on CUPS_SERVER=\"" << server.toStdString()
                     << "\": start one with 'scripts/cups-printer.sh start <build>/cups'";
    QDir out(qEnvironmentVariableIsSet("VARMOLA_PDF_DIR") ? qEnvironmentVariable("VARMOLA_PDF_DIR")
                                                           : QFileInfo(QString::fromLocal8Bit(server)).path() +
                                                                 QStringLiteral("/pdf"));
    ASSERT_TRUE(out.exists()) << "the queue's PDF folder " << out.path().toStdString() << " is missing";

    // The scheduler's default queue, not a user's choice of another printer.
    const Unset printer("PRINTER"), lpdest("LPDEST");
    // Where the printer's painting starts: the top left of its printable area.
    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    ASSERT_FALSE(queue.isNull()) << "the scheduler on " << server.toStdString()
                                 << " has no default printer (or a \"Default\" line in ~/.cups/lpoptions or"
                                    " /etc/cups/lpoptions names another one)";
    QPrinter probe(QPrinter::HighResolution);
    probe.setPrinterName(queue.printerName());
    const QPageLayout layout = probe.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);

    prepareKey();
    const varprinto::CouponSettings settings = varprinto::ReadCouponSettings(
        form.Text1->text(), form.Text2->text(),
        {form.Text6->text(), form.Text7->text(), form.Text8->text(), form.Text9->text(), form.Text10->text(),
         form.Text11->text(), form.Text12->text(), form.Text13->text(), form.Text14->text()});
    // The boxes as the window shows them ticked.
    std::vector<bool> combination;
    for (const QCheckBox* box : form.Check7) combination.push_back(box->isChecked());
    const varprinto::StakeBoxes stake = form.StakeGrid();
    const varprinto::Position header = varprinto::HeaderPosition(settings);
    const varprinto::Position number = varprinto::RowNumberPosition(settings);
    const QString headerFirstWord = site::CouponHeader().split(u' ').first();

    // A word on the page at a position measured from the printable area.
    auto findAt = [&](const PdfPage& page, const QString& text, double x, double y) {
        for (const Word& w : page.words)
            if (w.text == text && std::abs(w.x - printable.left() - x) <= kTolerance &&
                std::abs(w.y - printable.top() - y) <= kTolerance)
                return true;
        return false;
    };

    struct Case {
        const char* what;
        bool feedFirst;           // "Lapdobással indul !"
        QStringList messages;     // shown before the run
        std::vector<int> pages;   // the key row on each page, -1 for a page fed through empty
    } cases[] = {
        {"one coupon a row", false, {}, {0, 1}},
        {"a page fed first", true, {QStringLiteral("A nyomtatás egy szelvény lap-dobásával indul !")}, {-1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (form.Check4->isChecked() != c.feedFirst) clickBox(form.Check4);
        ASSERT_EQ(form.Check4->isChecked(), c.feedFirst);
        vplat::MsgBoxScript::clear();
        const QHash<QString, QDateTime> before = JobFiles(out);
        const qint64 busyMs = pressPrint();
        QStringList messages;
        for (const vplat::ShownMessage& m : shown()) messages << m.text;
        ASSERT_EQ(messages, c.messages);
        EXPECT_LT(busyMs, vtest::TimeLimitMs(10000));

        // The job is written by the queue after the window is done with it.
        QString job;
        QElapsedTimer waited;
        waited.start();
        while (job.isEmpty() && waited.elapsed() < vtest::TimeLimitMs(30000)) {
            // A new name, or an old name written again (job numbers start
            // anew with a new spool).
            const QHash<QString, QDateTime> now = JobFiles(out);
            for (auto f = now.begin(); f != now.end(); ++f)
                if (before.value(f.key()) != f.value()) job = out.filePath(f.key());
            if (job.isEmpty()) QTest::qWait(50);
        }
        ASSERT_FALSE(job.isEmpty()) << "no new job file in " << out.path().toStdString() << " after 30 s";

        QString error;
        const std::optional<std::vector<PdfPage>> pages = ReadPdf(job, &error);
        ASSERT_TRUE(pages) << error.toStdString();
        ASSERT_EQ(pages->size(), c.pages.size()) << job.toStdString();
        for (size_t p = 0; p < c.pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const PdfPage& page = (*pages)[p];
            EXPECT_NEAR(page.width, paper.width(), 0.5);
            EXPECT_NEAR(page.height, paper.height(), 0.5);
            const int row = c.pages[p];
            if (row < 0) {
                EXPECT_TRUE(page.words.empty()) << Describe(page.words).toStdString();
                continue;
            }
            const std::vector<varprinto::Coupon> coupons =
                varprinto::RowCoupons(settings, rows[row], row + 1, combination, stake);
            ASSERT_EQ(coupons.size(), 1u);
            // Four picks of six marks, the combination marks of three and of
            // four picks, one stake mark.
            ASSERT_EQ(coupons[0].marks.size(), 27u);

            EXPECT_TRUE(findAt(page, headerFirstWord, header.x, header.y)) << Describe(page.words).toStdString();
            EXPECT_TRUE(findAt(page, QString::number(row + 1), number.x, number.y))
                << Describe(page.words).toStdString();
            std::vector<Word> marks;
            for (const Word& w : page.words)
                if (w.text == QStringLiteral("*")) marks.push_back(w);
            EXPECT_EQ(marks.size(), coupons[0].marks.size()) << Describe(marks).toStdString();
            for (const varprinto::Position& m : coupons[0].marks)
                EXPECT_TRUE(findAt(page, QStringLiteral("*"), m.x, m.y))
                    << "no mark at (" << m.x << ", " << m.y << ") mm from the printable area's corner ("
                    << printable.left() << ", " << printable.top() << "); marks: " << Describe(marks).toStdString();
        }
    }
}

TEST_F(CouponsOnAPrintQueue, WithoutAPrinterTheRunStopsWithAMessage) {
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    const CupsServer none(QFile::encodeName(nowhere.filePath(QStringLiteral("nobody-listens.sock"))));
    prepareKey();
    const qint64 busyMs = pressPrint();
    EXPECT_LT(busyMs, vtest::TimeLimitMs(5000));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("A nyomtatás nem sikerült: nincs telepített nyomtató !"));
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Critical);
    EXPECT_EQ(shown()[0].title, site::MakerTitle());
}

}  // namespace
