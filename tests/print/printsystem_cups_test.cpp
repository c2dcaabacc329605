// A print run against a print system that is slow, silent, drops the
// connection, asks for a password, or describes a paper the print cannot
// stand on: the run ends within its time with a message that gives the
// true cause, the window goes on painting and shows the hourglass while it
// waits, no half job stays in a queue, and nothing is written to disk. The
// print system is the queues' private scheduler, reached through a stand-in
// (PrintFront) that misbehaves as each case asks; the waits are shortened
// to a second but in the case that checks the real ten.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTimer>

#include <chrono>
#include <thread>

#include "platform/password.h"
#include "platform/printsystem.h"
#include "tests/print/printqueues.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/openrecord.h"
#include "tests/support/printfront.h"

using namespace cupstest;
using vplat::MsgBoxScript::shown;
using Act = PrintFront::Act;
using namespace std::chrono_literals;

namespace {

constexpr int kCreateJob = 0x0005;
constexpr int kSendDocument = 0x0006;
constexpr int kCancelJob = 0x0008;
constexpr int kGetPrinterAttributes = 0x000B;

QString NoAnswer(int seconds) {
    return QStringLiteral("a nyomtatási rendszer %1 másodpercig nem válaszolt").arg(seconds);
}
const QString kLost = QStringLiteral("megszakadt a kapcsolat a nyomtatási rendszerrel");

// What the window's thread did while a run waited: how often a timer of
// its own came round (every 100 ms), and the pointer each time.
struct Watch {
    QTimer timer;
    int ticks = 0;
    int busyPointer = 0;
    Watch() {
        timer.setInterval(100);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++ticks;
            const QCursor* pointer = QApplication::overrideCursor();
            if (pointer && pointer->shape() == Qt::WaitCursor) ++busyPointer;
        });
        timer.start();
    }
};

// The jobs of a queue waiting now that did not wait `before`.
std::vector<int> NewlyWaiting(const QByteArray& queue, const std::vector<int>& before) {
    std::vector<int> added;
    for (int id : WaitingJobs(queue))
        if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
    return added;
}

// The files this process holds open that live only in memory, by the
// names they were made with.
QStringList MemoryFilesOpen() {
    QStringList held;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.contains(QLatin1String("/memfd:"))) held << target;
    }
    return held;
}

// A run without any print system behind the stand-in: it takes every
// connection and never answers.
using PrintWithASilentPrintSystem = PrintingWindow;

TEST_F(PrintWithASilentPrintSystem, TheRunStopsAfterTenSecondsWithoutAnAnswerAndTheWindowLivesOn) {
    PrintFront silent({});
    ASSERT_TRUE(silent.ok());
    const CupsServer server(silent.path());
    prepareKey();
    Watch watch;
    QElapsedTimer run;
    run.start();
    press(Command::Coupons, 25000);
    const qint64 took = run.elapsed();
    EXPECT_EQ(messages().join(u'|').toStdString(), (kRefused + NoAnswer(10) + QStringLiteral(" !")).toStdString());
    EXPECT_GE(took, 9500);
    EXPECT_LT(took, 25000);
    // The window's thread went round all the while, the hourglass shown.
    EXPECT_GE(watch.ticks, int(took / 100) / 2) << "the window stood still while the run waited";
    EXPECT_GE(watch.busyPointer, watch.ticks - 2);
}

// The queues' scheduler behind a stand-in, for one test; every wait of a
// run shortened to a second.
class PrintThroughAFront : public PrintQueues {
protected:
    static constexpr int kPatienceSeconds = 1;
    std::optional<PrintFront> front;
    std::optional<Environment> throughFront;

    void SetUp() override {
        PrintQueues::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        vplat::printsystem::SetPatience(std::chrono::seconds(kPatienceSeconds));
    }
    void TearDown() override {
        throughFront.reset();
        front.reset();
        vplat::printsystem::SetPatience(0ms);
        cupsSetServer(nullptr);
        PrintQueues::TearDown();
    }
    // The runs go through a new stand-in with these rules; the test itself
    // still asks the scheduler directly.
    PrintFront& putInFront(std::vector<PrintFront::Rule> rules) {
        throughFront.reset();
        front.reset();
        front.emplace(server, std::move(rules));
        EXPECT_TRUE(front->ok());
        throughFront.emplace("CUPS_SERVER", front->path());
        cupsSetServer(server.constData());
        return *front;
    }
    // Presses the command; the run must end within the longest a run waits
    // and give the one message with this reason.
    void expectRunStops(Command command, const QString& reason) {
        QElapsedTimer run;
        run.start();
        press(command, 25000);
        EXPECT_LT(run.elapsed(), vplat::printsystem::LongestWait().count() + 2000);
        EXPECT_EQ(messages().join(u'|').toStdString(), (kRefused + reason + QStringLiteral(" !")).toStdString());
    }
};

// Each step of a run that gets no answer ends it: the look-up of the named
// printer, the printer's model, the job's creation, the document's upload.
// A job made before the silence is cancelled.
TEST_F(PrintThroughAFront, ASilentStepEndsTheRunAndLeavesNoJobBehind) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    struct Case {
        const char* what;
        PrintFront::Rule rule;
        bool jobMade;  // the silence comes after the job was made
    } cases[] = {
        {"the first printer query", {kGetPrinterAttributes, Act::Silence}, false},
        {"the printer's model", {PrintFront::kGet, Act::Silence}, false},
        {"the job's creation", {kCreateJob, Act::Silence}, false},
        {"the document's upload", {kSendDocument, Act::Silence}, true},
    };
    // Each step for the coupons; the listing, which ends its run through
    // the same printer, at the step that makes a job to cancel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Command command : {Command::Coupons, Command::Listing}) {
            if (command == Command::Listing && !c.jobMade) continue;
            SCOPED_TRACE(Name(command));
            const std::vector<int> before = WaitingJobs("Varprinto-PDF");
            PrintFront& through = putInFront({c.rule});
            Watch watch;
            expectRunStops(command, NoAnswer(kPatienceSeconds));
            EXPECT_GE(watch.ticks, 5) << "the window stood still while the run waited";
            // A job made is cancelled.
            const std::vector<int> requests = through.requests();
            EXPECT_EQ(std::count(requests.begin(), requests.end(), kCancelJob), c.jobMade ? 1 : 0);
            EXPECT_TRUE(NewlyWaiting("Varprinto-PDF", before).empty()) << "a half job stays in the queue";
        }
    }
}

// A scheduler that stops once the job was made: the run ends within its
// longest wait and the cancel's patience after it, and since the job cannot
// be cancelled, the message says that this job may still print.
TEST_F(PrintThroughAFront, ASchedulerThatStopsOnceTheJobIsMadeHoldsTheRunNoLongerThanItsLongestWait) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    putInFront({{kCreateJob, Act::StopAll}});
    const std::vector<int> before = WaitingJobs("Varprinto-PDF");
    QElapsedTimer run;
    run.start();
    press(Command::Coupons, 25000);
    EXPECT_LT(run.elapsed(),
              vplat::printsystem::LongestWait().count() + vplat::printsystem::Patience().count() + 2000);
    static const QRegularExpression mayPrint(QStringLiteral(
        "^A nyomtatás nem sikerült: a nyomtatási rendszer 1 másodpercig nem válaszolt; a\\(z\\) ([0-9]+)\\. számú "
        "nyomtatási feladat a\\(z\\) Varprinto-PDF nyomtatón még kinyomtatódhat, ezért újranyomtatás előtt nézze "
        "meg a nyomtatási sort !$"));
    const QRegularExpressionMatch told = mayPrint.match(messages().join(u'|'));
    EXPECT_TRUE(told.hasMatch()) << messages().join(u'|').toStdString();
    // The job the scheduler made waits for its document: the one named. It
    // goes now.
    const std::vector<int> made = NewlyWaiting("Varprinto-PDF", before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(told.captured(1).toInt(), made[0]);
    for (int id : made) cupsCancelJob2(CUPS_HTTP_DEFAULT, "Varprinto-PDF", id, 1);
}

// A connection that goes is told as such, never as "Success" or
// "successful-ok"; a printer that exists is not said not to.
TEST_F(PrintThroughAFront, AConnectionThatGoesIsToldAsSuch) {
    prepareKey();
    const Environment printer("PRINTER", "Varprinto-PDF");
    const Environment lpdest("LPDEST", QByteArray());
    struct Case {
        const char* what;
        PrintFront::Rule rule;
    } cases[] = {
        {"at the first printer query", {kGetPrinterAttributes, Act::Drop}},
        {"at the job's creation", {kCreateJob, Act::Drop}},
        {"during the document's upload", {kSendDocument, Act::DropMidway}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Command command : {Command::Coupons, Command::Listing}) {
            SCOPED_TRACE(Name(command));
            const std::vector<int> before = WaitingJobs("Varprinto-PDF");
            putInFront({c.rule});
            expectRunStops(command, kLost);
            EXPECT_TRUE(NewlyWaiting("Varprinto-PDF", before).empty()) << "a half job stays in the queue";
        }
    }
}

// A print system that wants a password gets it from the user, in the
// password window, once a run; without it the run says it was asked for.
TEST_F(PrintThroughAFront, APasswordTheUserGivesPrintsAndOneRefusedStopsTheRun) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    const QByteArray user = cupsUser();
    const QString refused = QStringLiteral("a nyomtatási rendszer jelszót kért (%1 felhasználó), de nem kapott")
                                .arg(QString::fromUtf8(user));
    struct Case {
        const char* what;
        std::vector<std::optional<QString>> answers;  // nothing: the user cancels
        bool prints;
    } cases[] = {
        {"the right password", {QStringLiteral("titok")}, true},
        {"cancelled", {std::nullopt}, false},
        {"a wrong one, then cancelled", {QStringLiteral("rossz"), std::nullopt}, false},
        {"a wrong one, then the right one", {QStringLiteral("rossz"), QStringLiteral("titok")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Command command : {Command::Coupons, Command::Listing}) {
            SCOPED_TRACE(Name(command));
            PrintFront& through = putInFront({});
            through.requirePassword(user, "titok");
            vplat::PasswordScript::clear();
            for (const std::optional<QString>& answer : c.answers) {
                if (answer)
                    vplat::PasswordScript::setNextPassword(*answer);
                else
                    vplat::PasswordScript::setNextCancel();
            }
            const QHash<QString, QDateTime> files = JobFiles(out);
            const std::vector<int> before = WaitingJobs("Varprinto-PDF");
            if (c.prints) {
                press(command);
                EXPECT_EQ(messages().join(u'|').toStdString(), "");
                EXPECT_FALSE(nextJob(files, vtest::TimeLimitMs(30000)).isEmpty()) << "nothing printed";
            } else {
                expectRunStops(command, refused);
            }
            // Asked once for each answer, whatever the run's steps; the
            // window names the print system and the user.
            const std::vector<vplat::ShownPasswordRequest>& asked = vplat::PasswordScript::shown();
            ASSERT_EQ(asked.size(), c.answers.size());
            for (const vplat::ShownPasswordRequest& request : asked) {
                EXPECT_EQ(request.server, QFile::decodeName(through.path()));
                EXPECT_EQ(request.user.toStdString(), user.toStdString());
            }
            EXPECT_GE(through.refusals(), 1);
            EXPECT_TRUE(NewlyWaiting("Varprinto-PDF", before).empty());
        }
    }
}

// Away from the window's thread no window can ask: the password is not
// asked for at all, on a terminal least of all.
TEST_F(PrintThroughAFront, APasswordIsNeverAskedOnTheTerminal) {
    const Destination destination("Varprinto-PDF");
    PrintFront& through = putInFront({});
    through.requirePassword(cupsUser(), "titok");
    QString reason;
    QStringList terminals;
    std::thread([&] {
        const OpenRecord record({QStringLiteral("tty")});
        reason = vplat::OpenSystemPrinter()->error();
        terminals = record.paths();
    }).join();
    EXPECT_EQ(reason.toStdString(), QStringLiteral("a nyomtatási rendszer jelszót kért (%1 felhasználó), de nem kapott")
                                        .arg(QString::fromUtf8(cupsUser()))
                                        .toStdString());
    EXPECT_TRUE(terminals.isEmpty()) << terminals.join(u' ').toStdString();
    EXPECT_TRUE(vplat::PasswordScript::shown().empty());
}

// A run writes nothing to disk: it prints with the folder for temporary
// files missing or holding nothing it may write, and leaves nothing there,
// nor a file in memory open.
// The printer's model is read all the same: an instance choosing A4 on a
// printer whose model defaults to Letter prints on A4.
TEST_F(PrintQueues, ARunWritesNoFileAndPrintsWithoutATemporaryFolder) {
    prepareKey();
    const OptionsFiles files("Dest Varprinto-Letter/a4 PageSize=A4\n", "");
    const Destination destination("Varprinto-Letter/a4");
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    struct Case {
        const char* what;
        QByteArray tmpdir;
        bool noWrites;  // no file may grow at all
    } cases[] = {
        {"TMPDIR naming no folder", QFile::encodeName(empty.filePath(QStringLiteral("gone"))), false},
        {"TMPDIR an empty folder", QFile::encodeName(empty.path()), false},
        {"no file may be written", QFile::encodeName(empty.path()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Command command : {Command::Coupons, Command::SelectedRow, Command::Range, Command::Listing}) {
            SCOPED_TRACE(Name(command));
            const QHash<QString, QDateTime> before = JobFiles(out);
            {
                const Environment tmpdir("TMPDIR", c.tmpdir);
                std::optional<FileSizeLimit> full;
                if (c.noWrites) full.emplace(0);
                press(command);
            }
            EXPECT_EQ(messages().join(u'|').toStdString(), "");
            EXPECT_TRUE(QDir(empty.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
            // The model read in memory is let go with the run.
            EXPECT_EQ(MemoryFilesOpen().join(u' ').toStdString(), "");
            const QString job = nextJob(before, vtest::TimeLimitMs(30000));
            ASSERT_FALSE(job.isEmpty()) << "nothing printed";
            QString error;
            const std::optional<std::vector<PdfPage>> pages = ReadPdf(job, &error);
            ASSERT_TRUE(pages) << error.toStdString();
            for (const PdfPage& page : *pages) {
                EXPECT_NEAR(page.width, 210, 0.1);
                EXPECT_NEAR(page.height, 297, 0.1);
            }
        }
    }
}

// A printer whose model declares a paper the print cannot stand on gets
// nothing; the message names the printer and its paper.
TEST_F(PrintQueues, APaperThePrintCannotStandOnIsNamedAndNothingIsSent) {
    prepareKey();
    struct Case {
        const char* queue;
        QString reason;
    } cases[] = {
        {"Varprinto-Upside",
         QStringLiteral("a(z) Varprinto-Upside nyomtató papírján (A4, 595 × 842 pt) nem marad nyomtatható terület")},
        {"Varprinto-Tiny", QStringLiteral("a(z) Varprinto-Tiny nyomtató papírja (Tiny, 1 × 1 pt) kisebb a legkisebb "
                                          "PDF-lapnál (3 × 3 pt)")},
        {"Varprinto-Huge", QStringLiteral("a(z) Varprinto-Huge nyomtató papírja (Huge, 100000 × 100000 pt) nagyobb a "
                                          "legnagyobb PDF-lapnál (14400 × 14400 pt)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        const Destination destination(c.queue);
        const int before = JobCount(c.queue);
        expectFailureForBoth(c.reason);
        EXPECT_EQ(JobCount(c.queue), before) << "something was sent to the printer";
    }
}

}  // namespace
