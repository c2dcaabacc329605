// What the tests that print through a real print system share: the
// printing window with a key loaded, the queues of the private print system
// of scripts/cups-printer.sh (whose printers declare different papers and
// printable areas; every job a queue prints lands as a PDF file), the
// user's choice of a printer and of a print system for one scope, and the
// reading of a printed job back (pdftotext).
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QMarginsF>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>
#include <sys/socket.h>
#include <pwd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

#include "common/sitesettings.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/paper.h"
#include "platform/printer.h"
#include "print/coupon.h"
#include "print/form1.h"
#include "print/listing.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hugefile.h"
#include "tests/support/namedpipe.h"
#include "tests/support/openrecord.h"
#include "tests/support/timing.h"
#include "tests/support/varprintowindowtest.h"

namespace cupstest {

using vplat::MsgBoxScript::shown;

constexpr double kMillimetresPerPoint = 25.4 / 72.0;
constexpr double kMillimetresPerTwip = 25.4 / 1440.0;
constexpr double kTolerance = 0.05;  // millimetres

const QString kRefused = QStringLiteral("A nyomtatás nem sikerült: ");
const QString kUnreachable = QStringLiteral("a nyomtatási rendszer nem érhető el");
const QString kListingQuestion = QStringLiteral("A betöltött kulcs A4-s lapra nyomtatása !");

// Whether something accepts connections on a Unix socket.
inline bool SocketAnswers(const QByteArray& path) {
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

// An environment variable set (or removed, for a null value) for one scope.
class Environment {
public:
    Environment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Environment() {
        if (had_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray before_;
};

// The options files that may name the default printer: the user's
// (~/.cups/lpoptions) and the system's (lpoptions in CUPS_SERVERROOT).
// libcups takes both folders once per thread, at its first call, and reads
// the files at every call. This program gives both folders of its own
// before anything runs, so that no options file of the machine chooses the
// printer, and the cases write the files they need.
struct OptionsFolders {
    QTemporaryDir home{QDir::tempPath() + QStringLiteral("/varmola-cups-home-XXXXXX")};
    QTemporaryDir serverRoot{QDir::tempPath() + QStringLiteral("/varmola-cups-root-XXXXXX")};
    OptionsFolders() {
        QDir(home.path()).mkpath(QStringLiteral(".cups"));
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("CUPS_SERVERROOT", QFile::encodeName(serverRoot.path()));
    }
    QString userFile() const { return home.filePath(QStringLiteral(".cups/lpoptions")); }
    QString systemFile() const { return serverRoot.filePath(QStringLiteral("lpoptions")); }
};
inline OptionsFolders& Options() {
    static OptionsFolders folders;
    return folders;
}
inline const bool kOptionsFoldersSet = (Options(), true);

// The two options files written for one scope (an empty text: no file).
class OptionsFiles {
public:
    OptionsFiles(const QByteArray& user, const QByteArray& system) {
        write(Options().userFile(), user);
        write(Options().systemFile(), system);
    }
    ~OptionsFiles() {
        QFile::remove(Options().userFile());
        QFile::remove(Options().systemFile());
    }

private:
    static void write(const QString& path, const QByteArray& text) {
        QFile::remove(path);
        if (text.isEmpty()) return;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size()) << path.toStdString();
    }
};

// The print system at another server for one scope: libcups reads
// CUPS_SERVER once and keeps the server for the whole process, so it is
// told to read it again, now and at the end.
class CupsServer {
public:
    explicit CupsServer(const QByteArray& server) : server_("CUPS_SERVER", server) { cupsSetServer(nullptr); }
    ~CupsServer() { cupsSetServer(nullptr); }

private:
    Environment server_;
};

// The printer the window's print runs go to: the user's choice of a
// printer, as the print system takes it.
class Destination {
public:
    explicit Destination(const QByteArray& queue) : lpdest_("LPDEST", queue), printer_("PRINTER", QByteArray()) {}

private:
    Environment lpdest_, printer_;
};

// One word pdftotext found: its text and the top left of its box in
// millimetres from the top left of the paper.
struct Word {
    QString text;
    double x = 0, y = 0;
    double right = 0, bottom = 0;  // the bottom right of its box
};
struct PdfPage {
    double width = 0, height = 0;  // millimetres
    std::vector<Word> words;
};

// The pages and words of a PDF file as `pdftotext -bbox` reads them.
inline std::optional<std::vector<PdfPage>> ReadPdf(const QString& path, QString* error) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("pdftotext failed: ") + p.errorString() + QString::fromUtf8(p.readAllStandardError());
        return std::nullopt;
    }
    const QString xhtml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                       R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfPage> pages;
    for (auto it = tag.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) > 0) {
            pages.push_back({m.captured(1).toDouble() * kMillimetresPerPoint,
                             m.captured(2).toDouble() * kMillimetresPerPoint, {}});
        } else if (!pages.empty()) {
            QString text = m.captured(7);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            pages.back().words.push_back({text, m.captured(3).toDouble() * kMillimetresPerPoint,
                                          m.captured(4).toDouble() * kMillimetresPerPoint,
                                          m.captured(5).toDouble() * kMillimetresPerPoint,
                                          m.captured(6).toDouble() * kMillimetresPerPoint});
        }
    }
    return pages;
}

inline std::string Describe(const std::vector<Word>& words) {
    QStringList out;
    for (const Word& w : words) out << QStringLiteral("\"%1\" (%2, %3)").arg(w.text).arg(w.x, 0, 'f', 2).arg(w.y, 0, 'f', 2);
    return out.join(QStringLiteral(", ")).toStdString();
}

// The job files the queues have written so far, with their times.
inline QHash<QString, QDateTime> JobFiles(const QDir& dir, const QString& pattern = QStringLiteral("job-*.pdf")) {
    QHash<QString, QDateTime> files;
    for (const QFileInfo& f : dir.entryInfoList({pattern}, QDir::Files))
        files.insert(f.fileName(), f.lastModified());
    return files;
}

// The job file written in a queues' folder after `before` was taken: a new
// name, or an old name written again (job numbers start anew with a new
// spool); empty when none came within the time.
inline QString NextJob(const QDir& out, const QHash<QString, QDateTime>& before, int waitMs,
                       const QString& pattern = QStringLiteral("job-*.pdf")) {
    QElapsedTimer waited;
    waited.start();
    do {
        const QHash<QString, QDateTime> now = JobFiles(out, pattern);
        for (auto f = now.begin(); f != now.end(); ++f)
            if (before.value(f.key()) != f.value()) return out.filePath(f.key());
        QTest::qWait(50);
    } while (waited.elapsed() < waitMs);
    return {};
}

// The ids of the jobs of a queue, `which` of them (CUPS_WHICHJOBS_...).
inline std::vector<int> JobIds(const QByteArray& queue, int which) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, which);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(jobs[i].id);
    cupsFreeJobs(count, jobs);
    return ids;
}

// The ids of the jobs of a queue that are not finished (waiting, held or
// printing).
inline std::vector<int> WaitingJobs(const QByteArray& queue) { return JobIds(queue, CUPS_WHICHJOBS_ACTIVE); }

// The ids of all the jobs a queue was ever given, finished or not.
inline std::vector<int> AllJobs(const QByteArray& queue) { return JobIds(queue, CUPS_WHICHJOBS_ALL); }

// The jobs a queue was ever given, finished or not: a job the print system
// took counts at once.
inline int JobCount(const QByteArray& queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

// The queue a job was printed on and its number of copies, as the print
// system keeps them.
struct JobRecord {
    QString queue;
    int copies = 0;
};
inline std::optional<JobRecord> FindJob(int id) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response) return std::nullopt;
    std::optional<JobRecord> job;
    if (ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        job.emplace();
        if (ipp_attribute_t* printer = ippFindAttribute(response, "job-printer-uri", IPP_TAG_URI))
            job->queue = QString::fromUtf8(ippGetString(printer, 0, nullptr)).section(u'/', -1);
        ipp_attribute_t* copies = ippFindAttribute(response, "copies", IPP_TAG_INTEGER);
        job->copies = copies ? ippGetInteger(copies, 0) : 1;
    }
    ippDelete(response);
    return job;
}

// The printing window with a key of two rows loaded.
class PrintingWindow : public VarprintoWindowTest {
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

    // "Szelv. kitölt", "-> Kijelölt sor nyomtatása" (the second row
    // selected), "-> Nyomtatás" (rows 1 to 2) and "Lapra nyomtat".
    enum class Command { Coupons, SelectedRow, Range, Listing };
    static const char* Name(Command command) {
        switch (command) {
        case Command::Coupons: return "coupons";
        case Command::SelectedRow: return "the selected row";
        case Command::Range: return "a range of rows";
        case Command::Listing: return "listing";
        }
        return "";
    }
    // Clicks the command's button (the listing's question answered OK), as
    // the user does; checks that the window was busy for no longer than
    // the run takes.
    void press(Command command, int limitMs = 10000) {
        vplat::MsgBoxScript::clear();
        QPushButton* button = form.Command3D1;
        switch (command) {
        case Command::Coupons: break;
        case Command::SelectedRow:
            clickRow(form.List1, 1);
            button = form.Command3D5;
            break;
        case Command::Range:
            form.Text3->setText(QStringLiteral("1"));
            form.Text4->setText(QStringLiteral("2"));
            button = form.Command3D9;
            break;
        case Command::Listing:
            vplat::MsgBoxScript::setNextAnswer(vplat::MsgResult::Ok);
            button = form.Command3D8;
            break;
        }
        QElapsedTimer busy;
        busy.start();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_LT(busy.elapsed(), vtest::TimeLimitMs(limitMs));
    }
    // The first word of every text of the listing of the loaded key, where
    // the listing places it: x and y in millimetres from the printable
    // area's corner. The header line is at `headerY` (it follows an empty
    // line, whose height is the printer's); the widths of the blanks
    // before a word and of the line numbers are the printer's, measured
    // with the same font on a PDF printer.
    struct PlacedWord {
        QString text;
        double x, y;
    };
    std::vector<PlacedWord> listingWords(double headerY) {
        QTemporaryDir dir;
        std::unique_ptr<vplat::Printer> measure = vplat::OpenPdfPrinter(dir.filePath(QStringLiteral("m.pdf")));
        measure->setFontName(QStringLiteral("times new roman"));
        measure->setScale(vplat::Printer::Scale::Twips);
        measure->setFontSize(12);
        std::vector<PlacedWord> words;
        const QStringList lines = varprinto::ListingLines(form.List1->Items());
        double x = 0, y = headerY / kMillimetresPerTwip;
        using Kind = varprinto::ListingStep::Kind;
        for (const varprinto::ListingStep& step :
             varprinto::ListingPlan(lines, varprinto::LinesPerColumn(form.Text5->text()), site::ListingHeader(),
                                    form.ListingDate(), form.NumberWidth)) {
            switch (step.kind) {
            case Kind::NewPage: ADD_FAILURE() << "more than one page"; return words;
            case Kind::Bold: measure->setFontBold(step.value != 0); break;
            case Kind::EmptyLine: break;
            case Kind::SetX: x = step.value; break;
            case Kind::SetY: y = step.value; break;
            case Kind::Print: {
                const QString trimmed = step.text.trimmed();
                const QString blanks = step.text.left(step.text.indexOf(trimmed));
                words.push_back({trimmed.split(u' ').first(), (x + measure->textWidth(blanks)) * kMillimetresPerTwip,
                                 y * kMillimetresPerTwip});
                x += measure->textWidth(step.text);
                break;
            }
            }
        }
        return words;
    }

    // The messages shown, the listing's question left out.
    static QStringList messages() {
        QStringList texts;
        for (const vplat::ShownMessage& m : shown())
            if (m.text != kListingQuestion) texts << m.text;
        return texts;
    }
    // Both commands in turn: each shows the one message of a failed print
    // with this reason, as a critical message with the maker's title.
    void expectFailureForBoth(const QString& reason, int limitMs = 10000) {
        for (const Command command : {Command::Coupons, Command::Listing}) {
            SCOPED_TRACE(Name(command));
            press(command, limitMs);
            EXPECT_EQ(messages().join(u'|').toStdString(), (kRefused + reason + QStringLiteral(" !")).toStdString());
            ASSERT_FALSE(shown().empty());
            EXPECT_EQ(shown().back().icon, vplat::MsgIcon::Critical);
            EXPECT_EQ(shown().back().title, site::MakerTitle());
        }
    }
};

// The reason a print run gives when the print system words its messages in
// `language` (a locale name such as "de_DE.UTF-8", as LC_ALL gives it): the
// printer is opened in a thread of its own, since the print system takes
// the language once for each thread, at its first message there. It takes
// it from the environment when the program's locale is the plain "C" one,
// as a machine that lacks the language's locale has it; otherwise from the
// locale. `worded` is the print system's own text for finding no default,
// in that language.
inline QString ReasonInLanguage(const QByteArray& language, QString* worded) {
    const Environment all("LC_ALL", language);
    const QByteArray messages = setlocale(LC_MESSAGES, nullptr);
    setlocale(LC_MESSAGES, "C");
    QString reason;
    std::thread([&] {
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        *worded = QString::fromUtf8(cupsLastErrorString());
        reason = vplat::OpenSystemPrinter()->error();
    }).join();
    setlocale(LC_MESSAGES, messages.constData());
    return reason;
}

class PrintQueues : public PrintingWindow {
protected:
    QByteArray server;
    QString work;  // the scheduler's work folder
    QDir out;      // where the queues write their jobs

    void SetUp() override {
        PrintingWindow::SetUp();
        server = qgetenv("CUPS_SERVER");
        if (server.isEmpty() || !SocketAnswers(server))
            GTEST_SKIP() << "no print scheduler answers on CUPS_SERVER=\"" << server.toStdString()
                         << "\": start one with 'scripts/cups-printer.sh start <build>/cups'";
        work = QFileInfo(QFile::decodeName(server)).path();
        out.setPath(qEnvironmentVariableIsSet("VARMOLA_PDF_DIR") ? qEnvironmentVariable("VARMOLA_PDF_DIR")
                                                                 : work + QStringLiteral("/pdf"));
        ASSERT_TRUE(out.exists()) << "the queues' PDF folder " << out.path().toStdString() << " is missing";
        cupsSetServer(nullptr);
    }

    // A paper of a queue's model, as its printer declares it: its size and
    // the margins of its printable area, in millimetres, upright: the
    // "*PaperDimension" and the "*ImageableArea" (left, bottom, right and
    // top edges in points) of the paper named, or of the model's default
    // paper.
    struct DeclaredPaper {
        QSizeF size;
        QMarginsF margins;
    };
    // A queue without a model (a raw queue) declares none: the page is A4
    // (595 x 842 points), all of it printable, and goes to the printer as
    // it is.
    std::optional<DeclaredPaper> declaredPaper(const QString& queue, QString paper = {}) const {
        QFile ppd(work + QStringLiteral("/conf/") + queue + QStringLiteral(".ppd"));
        if (!ppd.exists()) return DeclaredPaper{QSizeF(595, 842) * kMillimetresPerPoint, QMarginsF()};
        if (!ppd.open(QIODevice::ReadOnly)) return std::nullopt;
        const QString text = QString::fromLatin1(ppd.readAll());
        if (paper.isEmpty()) {
            static const QRegularExpression byDefault(QStringLiteral(R"re(\*DefaultPageSize: (\S+))re"));
            paper = byDefault.match(text).captured(1);
        }
        const QString name = QRegularExpression::escape(paper + u'/' + paper);
        const QRegularExpressionMatch a =
            QRegularExpression(QStringLiteral(R"re(\*ImageableArea %1: "([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)")re").arg(name))
                .match(text);
        const QRegularExpressionMatch p =
            QRegularExpression(QStringLiteral(R"re(\*PaperDimension %1: "([\d.]+) ([\d.]+)")re").arg(name)).match(text);
        if (!a.hasMatch() || !p.hasMatch()) return std::nullopt;
        const double left = a.captured(1).toDouble(), bottom = a.captured(2).toDouble();
        const double right = a.captured(3).toDouble(), top = a.captured(4).toDouble();
        const double width = p.captured(1).toDouble(), height = p.captured(2).toDouble();
        return DeclaredPaper{QSizeF(width, height) * kMillimetresPerPoint,
                             QMarginsF(left, height - top, width - right, bottom) * kMillimetresPerPoint};
    }

    // The job file a queue writes after `before` was taken.
    QString nextJob(const QHash<QString, QDateTime>& before, int waitMs) const { return NextJob(out, before, waitMs); }
};

}  // namespace cupstest
