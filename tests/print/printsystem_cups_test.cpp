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
#include <QDateTime>
#include <QGuiApplication>
#include <QCursor>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "common/filesizes.h"
#include "platform/password.h"
#include "platform/printsystem.h"
#include "platform/system.h"
#include "tests/print/printqueues.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/idle.h"
#include "tests/support/openrecord.h"
#include "tests/support/ownrun.h"
#include "tests/support/printfront.h"
#include "tests/support/tlswebserver.h"
#include "tests/support/windowclose.h"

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
// What is told when `who` asked this user for a password and got none.
QString NoPasswordGiven(const char* who) {
    return QStringLiteral("%1 jelszót kért (%2 felhasználó), de nem kapott")
        .arg(QString::fromUtf8(who), QString::fromUtf8(cupsUser()));
}
const QString kLost = QStringLiteral("megszakadt a kapcsolat a nyomtatási rendszerrel");
// A print system that answers, but too slowly for a print of a second's
// patience (two and a half seconds in all).
const QString kLate =
    QStringLiteral("a nyomtatási rendszer túl lassan válaszolt: a nyomtatás 2.5 másodperc alatt sem készült el");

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

// What became of the jobs a queue was given after `before` (the ids of all
// its jobs then): the ones it printed, and the ones not finished a moment
// later (a job printed just now may need that moment to be marked done
// after its file is written; a half job stays).
struct JobsAfter {
    std::vector<int> printed, unfinished;
};
JobsAfter JobsSince(const QByteArray& queue, const std::vector<int>& before) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        JobsAfter after;
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < count; ++i) {
            if (std::find(before.begin(), before.end(), jobs[i].id) != before.end()) continue;
            if (jobs[i].state == IPP_JSTATE_COMPLETED)
                after.printed.push_back(jobs[i].id);
            else if (jobs[i].state < IPP_JSTATE_CANCELED)
                after.unfinished.push_back(jobs[i].id);
        }
        cupsFreeJobs(count, jobs);
        if (after.unfinished.empty() || waited.elapsed() >= 3000) return after;
        QTest::qWait(50);
    }
}

// The jobs a queue was given after `before` that are still not finished a
// moment later.
std::vector<int> LeftWaiting(const QByteArray& queue, const std::vector<int>& before) {
    return JobsSince(queue, before).unfinished;
}

// The user's answers to the password windows to come, in turn: a
// password, or nothing for a window cancelled.
void ScriptPasswords(const std::vector<std::optional<QString>>& answers) {
    vplat::PasswordScript::clear();
    for (const std::optional<QString>& answer : answers) {
        if (answer)
            vplat::PasswordScript::setNextPassword(*answer);
        else
            vplat::PasswordScript::setNextCancel();
    }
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

// The program's memory in KiB as the kernel tells it: "VmRSS" now,
// "VmHWM" at its peak.
qint64 ResidentKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(field) + ':')) return line.mid(qstrlen(field) + 1).trimmed().split(' ')[0].toLongLong();
    return 0;
}
// The peak of the program's memory starts anew from now.
void ForgetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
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
    // After a run: what the window said and what the queue did agree. A
    // run that said nothing printed one job; one that said it failed, its
    // talk ended soon after, printed none and left no job of it waiting or
    // held (the queue's jobs since `before`, the ids of all its jobs then).
    void expectMessageAndQueueAgree(const QHash<QString, QDateTime>& files, const std::vector<int>& before,
                                    const QByteArray& queue = "Varprinto-PDF") {
        EXPECT_TRUE(vtest::WorksAsideEndWithin(1000)) << "a talk with the print system goes on after the run";
        if (messages().isEmpty()) {
            EXPECT_FALSE(nextJob(files, vtest::TimeLimitMs(30000)).isEmpty()) << "no message, but nothing printed";
            return;
        }
        const JobsAfter after = JobsSince(queue, before);
        EXPECT_TRUE(after.printed.empty()) << after.printed.size() << " job(s) printed after the message";
        EXPECT_TRUE(after.unfinished.empty()) << after.unfinished.size() << " job(s) left waiting or held";
        for (int id : after.unfinished) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), id, 1);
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
        int patience;  // seconds; the library's own look-up first waits a second for "100 Continue"
    } cases[] = {
        {"the first printer query", {kGetPrinterAttributes, Act::Silence}, false, 2},
        {"the printer's model", {PrintFront::kGet, Act::Silence}, false, 1},
        {"the job's creation", {kCreateJob, Act::Silence}, false, 1},
        {"the document's upload", {kSendDocument, Act::Silence}, true, 1},
    };
    // Each step for the coupons; the listing, which ends its run through
    // the same printer, at the step that makes a job to cancel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vplat::printsystem::SetPatience(std::chrono::seconds(c.patience));
        for (const Command command : {Command::Coupons, Command::Listing}) {
            if (command == Command::Listing && !c.jobMade) continue;
            SCOPED_TRACE(Name(command));
            const std::vector<int> before = AllJobs("Varprinto-PDF");
            PrintFront& through = putInFront({c.rule});
            Watch watch;
            QElapsedTimer run;
            run.start();
            expectRunStops(command, NoAnswer(c.patience));
            // The step ends when its patience is out, not later.
            EXPECT_GE(run.elapsed(), c.patience * 1000);
            EXPECT_LT(run.elapsed(), c.patience * 1000 + vtest::TimeLimitMs(500));
            EXPECT_GE(watch.ticks, 5) << "the window stood still while the run waited";
            // A job made is cancelled.
            const std::vector<int> requests = through.requests();
            EXPECT_EQ(std::count(requests.begin(), requests.end(), kCancelJob), c.jobMade ? 1 : 0);
            EXPECT_TRUE(LeftWaiting("Varprinto-PDF", before).empty()) << "a half job stays in the queue";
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
        {"at every printer query", {kGetPrinterAttributes, Act::Drop, 0}},
        {"at the job's creation", {kCreateJob, Act::Drop}},
        {"during the document's upload", {kSendDocument, Act::DropMidway}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Command command : {Command::Coupons, Command::Listing}) {
            SCOPED_TRACE(Name(command));
            const std::vector<int> before = AllJobs("Varprinto-PDF");
            putInFront({c.rule});
            expectRunStops(command, kLost);
            EXPECT_TRUE(LeftWaiting("Varprinto-PDF", before).empty()) << "a half job stays in the queue";
        }
    }
}

// A print system that wants a password gets it from the user, in the
// password window, once a run; without it the run says it was asked for.
TEST_F(PrintThroughAFront, APasswordTheUserGivesPrintsAndOneRefusedStopsTheRun) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    const QByteArray user = cupsUser();
    const QString refused = NoPasswordGiven("a nyomtatási rendszer");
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
            ScriptPasswords(c.answers);
            const QHash<QString, QDateTime> files = JobFiles(out);
            const std::vector<int> before = AllJobs("Varprinto-PDF");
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
            EXPECT_TRUE(LeftWaiting("Varprinto-PDF", before).empty());
        }
    }
}

// A print system that asks for a password at every request: the password
// the user gave once serves every later request of the print, the job's
// cancel, its search and the look-up of its state among them, without
// another window and after the window stopped waiting. A job the print
// system cancels is told as cancelled; one it completed before the cancel
// came (which it refuses then) is a print made.
TEST_F(PrintThroughAFront, TheCancelSignsInAsThePrintDid) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    // Time for the job to be printed before the deadline.
    vplat::printsystem::SetPatience(1500ms);
    constexpr int kGetJobAttributes = 0x0009;
    struct Case {
        const char* what;
        std::vector<PrintFront::Rule> rules;
        QString reason;  // empty: printed
    } cases[] = {
        {"no answer to the document", {{kSendDocument, Act::Silence}},
         QStringLiteral("a nyomtatási rendszer 1.5 másodpercig nem válaszolt")},
        {"the document's answer a byte at a time, the cancel refused",
         {{kSendDocument, Act::Trickle, 1, 50}, {kCancelJob, Act::Status, 0, 0x0404}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintFront& through = putInFront(c.rules);
        through.requirePassword(cupsUser(), "titok");
        ScriptPasswords({QStringLiteral("titok")});
        const QHash<QString, QDateTime> files = JobFiles(out);
        const std::vector<int> before = AllJobs("Varprinto-PDF");
        press(Command::Coupons, 25000);
        EXPECT_EQ(messages().join(u'|').toStdString(),
                  c.reason.isEmpty() ? std::string() : (kRefused + c.reason + QStringLiteral(" !")).toStdString());
        EXPECT_EQ(vplat::PasswordScript::shown().size(), 1u);
        EXPECT_EQ(through.refusals(), 1) << "a request went without the sign-in";
        const std::vector<int> requests = through.requests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), kCancelJob), 1);
        if (c.reason.isEmpty()) {
            EXPECT_EQ(std::count(requests.begin(), requests.end(), kGetJobAttributes), 1);
        }
        expectMessageAndQueueAgree(files, before);
    }
}

// A job the print system refused until the user signs in was never made:
// when the program is told to end while the password window is open, the
// password given then is not sent, and no job is looked for or cancelled.
TEST_F(PrintThroughAFront, AJobRefusedForASignInIsNoJobMade) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    PrintFront& through = putInFront({});
    through.requirePassword(cupsUser(), "titok", {kCreateJob});
    vplat::PasswordScript::clear();
    vplat::PasswordScript::setNextAnswer([] {
        vplat::EndProgram();
        return std::optional<QString>(QStringLiteral("titok"));
    });
    const std::vector<int> before = AllJobs("Varprinto-PDF");
    press(Command::Coupons, 25000);
    EXPECT_EQ(vplat::PasswordScript::shown().size(), 1u);
    constexpr int kGetJobs = 0x000A;
    const std::vector<int> requests = through.requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), kCreateJob), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), kGetJobs), 0);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), kCancelJob), 0);
    for (const QString& said : messages()) EXPECT_FALSE(said.contains(QStringLiteral("kinyomtatódhat"))) << said.toStdString();
    EXPECT_TRUE(LeftWaiting("Varprinto-PDF", before).empty());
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
    EXPECT_EQ(reason.toStdString(), NoPasswordGiven("a nyomtatási rendszer").toStdString());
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


// A print system that answers every request, each after 0.9 of the
// patience, never silent for a whole patience: the print does not finish
// in its time, and says so; and it makes no job it could not finish. One
// that answers the job's making or the document a byte at a time holds
// the run no longer: the window stops waiting at the deadline, shuts the
// connection and cancels the job (found by its mark when its number never
// came), or, where the print system completed it meanwhile, it printed.
// Either way, what the window says is what the queue did, and the talk
// ends with the run.
TEST_F(PrintThroughAFront, APrintTheWindowCallsFailedNeverPrints) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    const int patienceMs = int(vplat::printsystem::Patience().count());
    struct Case {
        const char* what;
        PrintFront::Rule rule;
        bool mayPrint;  // the print system may complete the job before the deadline
        bool cancels;   // a job is made, to be cancelled
    } cases[] = {
        {"every answer held back", {PrintFront::kAny, Act::Hold, 0, patienceMs * 9 / 10}, false, false},
        {"the job's making answered a byte at a time", {kCreateJob, Act::Trickle, 1, 50}, false, true},
        {"the document's answer a byte at a time", {kSendDocument, Act::Trickle, 1, 50}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QHash<QString, QDateTime> files = JobFiles(out);
        const std::vector<int> before = AllJobs("Varprinto-PDF");
        PrintFront& through = putInFront({c.rule});
        QElapsedTimer run;
        run.start();
        press(Command::Coupons, 25000);
        // The deadline, and the cancel's patience after it at most.
        EXPECT_LT(run.elapsed(),
                  vplat::printsystem::LongestWait().count() + patienceMs + vtest::TimeLimitMs(1000));
        const QString said = messages().join(u'|');
        if (!(c.mayPrint && said.isEmpty())) {
            EXPECT_EQ(said.toStdString(), (kRefused + kLate + QStringLiteral(" !")).toStdString());
        }
        const std::vector<int> requests = through.requests();
        if (c.cancels && !said.isEmpty()) {
            EXPECT_EQ(std::count(requests.begin(), requests.end(), kCancelJob), 1);
        }
        if (!c.cancels) {
            EXPECT_EQ(std::count(requests.begin(), requests.end(), kCreateJob), 0);
        }
        expectMessageAndQueueAgree(files, before);
    }
}

// A model file without end, or one that says it is larger than any real
// one, is read no further than the bound on a printer's model: the run
// says so at once, and the download stops there. One within that bound but
// with more entries than a real model holds (the shortest entries, 15 MiB
// of them) is told as too large too, and never handed to the library that
// would build on it: the program's memory, the stand-in's copies of the
// model included, stays within the bound of a print.
TEST_F(PrintThroughAFront, AModelIsReadToItsBoundsOnly) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    const QString tooLarge = QStringLiteral("a(z) Varprinto-PDF nyomtató modellfájlja túl nagy (%1)");
    struct Case {
        const char* what;
        Act act;
        int value;
        QString bound;
    } cases[] = {
        {"without end", Act::Endless, 0, QStringLiteral("több mint 16 MiB")},
        {"of 4 GiB declared", Act::Huge, 0, QStringLiteral("több mint 16 MiB")},
        {"of 15 MiB of the shortest entries", Act::Entries, 15 * 1024, QStringLiteral("több mint 200000 bejegyzés")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintFront& through = putInFront({{PrintFront::kGet, c.act, 0, c.value}});
        const qint64 before = ResidentKiB("VmRSS");
        ForgetPeakMemory();
        expectFailureForBoth(tooLarge.arg(c.bound), vtest::TimeLimitMs(5000));
        EXPECT_LT(ResidentKiB("VmHWM") - before, filesize::kPrintTalkMemory / 1024);
        const qint64 sent = through.endlessBytes();
        EXPECT_LT(sent, 2 * (16 << 20) + (8 << 20));
        QTest::qWait(300);
        EXPECT_EQ(through.endlessBytes(), sent) << "the download went on after the run";
        EXPECT_TRUE(vtest::WorksAsideEndWithin(1000));
    }
}

// An answer without end to the look-up of the printer, which the print
// system's library reads itself: the run stops before it takes the
// program's memory, and the answer is read no further.
TEST_F(PrintThroughAFront, AnAnswerWithoutEndDoesNotTakeTheMemory) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    PrintFront& through = putInFront({{kGetPrinterAttributes, Act::Endless, 0}});
    press(Command::Coupons, 25000);
    const QString said = messages().join(u'|');
    EXPECT_TRUE(said == kRefused + QStringLiteral("a nyomtatási rendszer túl nagy választ küldött !") ||
                said == kRefused + kLate + QStringLiteral(" !"))
        << said.toStdString();
    EXPECT_TRUE(vtest::WorksAsideEndWithin(1000));
    const qint64 sent = through.endlessBytes();
    QTest::qWait(300);
    EXPECT_EQ(through.endlessBytes(), sent) << "the answer was read on after the run";
}

// Passwords: at most three windows in one print; a password refused three
// times ends the run with that cause, a window cancelled with its own; a
// sign-in this program cannot give (Kerberos, without a ticket) is told
// without any window.
TEST_F(PrintThroughAFront, APasswordIsAskedAtMostThreeTimesAndOnlyWhereOneCanBeGiven) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    const QByteArray user = cupsUser();
    const QString notGiven = NoPasswordGiven("a nyomtatási rendszer");
    const QString refused = QStringLiteral("a nyomtatási rendszer nem fogadta el a megadott jelszót");
    struct Case {
        const char* what;
        bool negotiate;
        std::vector<std::optional<QString>> answers;  // nothing: the user cancels
        QString reason;
        size_t windows;
    } cases[] = {
        {"every password refused", false,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, refused, 3},
        {"two refused, then cancelled", false, {QStringLiteral("a"), QStringLiteral("b"), std::nullopt}, notGiven, 3},
        {"a Kerberos sign-in asked for", true, {QStringLiteral("a")},
         QStringLiteral("a nyomtatási rendszer olyan bejelentkezést kér (Negotiate), amilyet ez a program nem tud adni"),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintFront& through = putInFront({});
        if (c.negotiate)
            through.requireNegotiate();
        else
            through.requirePassword(user, "soha");
        ScriptPasswords(c.answers);
        const std::vector<int> before = AllJobs("Varprinto-PDF");
        expectRunStops(Command::Coupons, c.reason);
        EXPECT_EQ(vplat::PasswordScript::shown().size(), c.windows);
        EXPECT_TRUE(LeftWaiting("Varprinto-PDF", before).empty());
    }
}

// What the print system answers is told as it is, in Hungarian: a busy
// print system as busy (never as silent, never as a missing printer), an
// answer that is no answer of a print system (a web page, bytes that make
// no sense) as such; no hexadecimal numbers, no English status names. A
// print system busy, or whose connection went, only at the first look-up
// prints at the second.
TEST_F(PrintThroughAFront, EveryAnswerIsToldAsItIs) {
    prepareKey();
    const Environment printer("LPDEST", "Varprinto-PDF");
    const QString busy =
        QStringLiteral("a nyomtatási rendszer túlterhelt, most nem fogad kérést (\u201EThe server is busy.\u201D)");
    struct Case {
        const char* what;
        PrintFront::Rule rule;
        QString reason;  // empty: it prints
    } cases[] = {
        {"busy at every look-up of a printer that exists", {kGetPrinterAttributes, Act::Status, 0, 0x0507}, busy},
        {"busy at the job's making", {kCreateJob, Act::Status, 1, 0x0507}, busy},
        {"busy at the first look-up only", {kGetPrinterAttributes, Act::Status, 1, 0x0507}, {}},
        {"the connection gone at the first look-up only", {kGetPrinterAttributes, Act::Drop, 1}, {}},
        {"a web page for the look-up", {kGetPrinterAttributes, Act::WebPage, 0},
         QStringLiteral("a nyomtatási rendszer nem nyomtatási választ adott: weblapot küldött")},
        {"a web page for the job's making", {kCreateJob, Act::WebPage, 1},
         QStringLiteral("a nyomtatási rendszer nem nyomtatási választ adott: weblapot küldött")},
        {"bytes that make no answer for the job's making", {kCreateJob, Act::Garbage, 1},
         QStringLiteral("a nyomtatási rendszer válasza értelmezhetetlen")},
    };
    static const QRegularExpression raw(QStringLiteral("0x|[a-z]+-error-|successful-ok|Unauthorized|Success"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QHash<QString, QDateTime> files = JobFiles(out);
        const std::vector<int> before = AllJobs("Varprinto-PDF");
        putInFront({c.rule});
        press(Command::Coupons, 25000);
        const QString said = messages().join(u'|');
        EXPECT_EQ(said.toStdString(),
                  c.reason.isEmpty() ? std::string() : (kRefused + c.reason + QStringLiteral(" !")).toStdString());
        EXPECT_FALSE(raw.match(said).hasMatch()) << said.toStdString();
        expectMessageAndQueueAgree(files, before);
    }
}

// A queue whose printer's address (ipps://) is served by a web server: the
// paper of the printer cannot be asked, and the run tells why, naming the
// printer; where that address asks for a password, the window names the
// printer and its address, not the print system.
TEST_F(PrintQueues, APrinterAddressServedByAWebServerIsToldAsSuch) {
    prepareKey();
    struct Case {
        const char* what;
        TlsWebServer::Answer answer;
        QString cause;
    } cases[] = {
        {"a web page", TlsWebServer::Answer::WebPage,
         QStringLiteral("a nyomtató nem nyomtatási választ adott: weblapot küldött")},
        {"a password asked for", TlsWebServer::Answer::Password,
         NoPasswordGiven("a nyomtató")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TlsWebServer web(c.answer);
        ASSERT_TRUE(web.ok());
        const QString address = QStringLiteral("127.0.0.1:%1").arg(web.port());
        QProcess lpadmin;
        lpadmin.start(QStringLiteral("lpadmin"),
                      {QStringLiteral("-h"), QFile::decodeName(server), QStringLiteral("-p"),
                       QStringLiteral("Varprinto-WebPage"), QStringLiteral("-E"), QStringLiteral("-v"),
                       QStringLiteral("ipps://%1/ipp/print").arg(address), QStringLiteral("-m"), QStringLiteral("raw")});
        ASSERT_TRUE(lpadmin.waitForFinished(10000) && lpadmin.exitCode() == 0)
            << lpadmin.readAllStandardError().toStdString();
        {
            const Destination destination("Varprinto-WebPage");
            vplat::PasswordScript::clear();
            QElapsedTimer run;
            run.start();
            press(Command::Coupons);
            EXPECT_LT(run.elapsed(), 5000) << "a printer that answered was waited for";
            EXPECT_EQ(messages().join(u'|').toStdString(),
                      (kRefused + QStringLiteral("a(z) Varprinto-WebPage nyomtató papírja nem kérdezhető le: ") +
                       c.cause + QStringLiteral(" !"))
                          .toStdString());
            EXPECT_GE(web.answered(), 1);
            const std::vector<vplat::ShownPasswordRequest>& asked = vplat::PasswordScript::shown();
            if (c.answer == TlsWebServer::Answer::Password) {
                ASSERT_EQ(asked.size(), 1u);
                EXPECT_EQ(asked[0].server.toStdString(), address.toStdString());
                EXPECT_EQ(asked[0].asker, vplat::PasswordAsker::Printer);
            } else {
                EXPECT_TRUE(asked.empty());
            }
        }
        QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-h"), QFile::decodeName(server),
                                                      QStringLiteral("-x"), QStringLiteral("Varprinto-WebPage")});
    }
}

// A program told to end while a run waits for the print system ends then:
// it does not wait out the run's time. Played in a program of its own (an
// application told to end stays so).
TEST_F(PrintWithASilentPrintSystem, AProgramToldToEndDuringARunEndsThen) {
    if (vtest::OwnRole() == QLatin1String("quit")) {
        PrintFront silent({});
        ASSERT_TRUE(silent.ok());
        const CupsServer server(silent.path());
        prepareKey();
        // The button is pressed in the program's event loop, and the program
        // is told to end while the run waits.
        QElapsedTimer run;
        QTimer::singleShot(0, qApp, [&] {
            run.start();
            press(Command::Coupons, 25000);
            vtest::PrintForRunner(QStringLiteral("ended after"), QString::number(run.elapsed()));
        });
        QTimer::singleShot(300, qApp, &QCoreApplication::quit);
        QApplication::exec();
        return;
    }
    const vtest::OwnRun program =
        vtest::RunTestAlone(QStringLiteral("PrintWithASilentPrintSystem.AProgramToldToEndDuringARunEndsThen"),
                            QStringLiteral("quit"), QStringLiteral("offscreen"), vtest::TimeLimitMs(60000));
    ASSERT_TRUE(program.finished);
    EXPECT_EQ(program.exitCode, 0) << program.output.toStdString();
    const QString ended = program.printed(QStringLiteral("ended after"));
    ASSERT_FALSE(ended.isEmpty()) << program.output.toStdString();
    // Told to end at 0.3 s: it ends within the second after, not after the
    // ten seconds of patience.
    EXPECT_LT(ended.toInt(), vtest::TimeLimitMs(1300)) << program.output.toStdString();
}

// A print ended from outside while its document waits for the print
// system's answer: by SIGTERM, SIGHUP or SIGINT (a log-out, a shutdown,
// kill, Ctrl+C), or by the window manager's close (the title bar's button,
// Alt+F4). The program ends as closing its window does: the run stops
// waiting, the job it made is cancelled at once, then the program ends.
// Outside a print a signal ends the program at once, as ever. Each played
// in a program of its own.
TEST_F(PrintThroughAFront, AProgramEndedFromOutsideDuringAPrintCancelsItsJobThenEnds) {
    const QString role = vtest::OwnRole();
    const std::map<QString, int> endingSignals = {
        {QStringLiteral("SIGTERM"), SIGTERM}, {QStringLiteral("SIGHUP"), SIGHUP}, {QStringLiteral("SIGINT"), SIGINT}};
    if (!role.isEmpty()) {
        const bool afterAPrint = role == QLatin1String("after a print");
        // The patience of a print as it is: the end does not wait for it.
        vplat::printsystem::SetPatience(vplat::printsystem::kPatience);
        prepareKey();
        const Destination destination("Varprinto-PDF");
        PrintFront& through = putInFront(afterAPrint ? std::vector<PrintFront::Rule>{}
                                                      : std::vector<PrintFront::Rule>{{kSendDocument, Act::Silence}});
        const unsigned long window = form.winId();
        std::atomic<long long> endedAt{0};
        std::thread ending;
        QTimer::singleShot(0, qApp, [&] {
            if (!afterAPrint) {
                ending = std::thread([&] {
                    // Once the document went out, and its answer is waited for.
                    const auto sent = [&] {
                        const std::vector<int> requests = through.requests();
                        return std::count(requests.begin(), requests.end(), kSendDocument) > 0;
                    };
                    QElapsedTimer waited;
                    waited.start();
                    while (!sent() && waited.elapsed() < 30000) std::this_thread::sleep_for(10ms);
                    if (!sent()) {
                        vtest::PrintForRunner(QStringLiteral("no document"), QStringLiteral("went out"));
                        QMetaObject::invokeMethod(qApp, &vplat::EndProgram, Qt::QueuedConnection);
                        return;
                    }
                    std::this_thread::sleep_for(200ms);
                    endedAt = QDateTime::currentMSecsSinceEpoch();
                    if (role != QLatin1String("close")) {
                        ::kill(::getpid(), endingSignals.at(role));
                        return;
                    }
                    vtest::PrintForRunner(QStringLiteral("close asked"), vtest::AskWindowToClose(window)
                                                                              ? QStringLiteral("yes")
                                                                              : QStringLiteral("no X server"));
                });
            }
            press(Command::Coupons, 25000);
            if (afterAPrint) ::kill(::getpid(), SIGTERM);
        });
        QApplication::exec();
        if (ending.joinable()) ending.join();
        QStringList kinds;
        for (int kind : through.requests()) kinds << QString::number(kind, 16);
        vtest::PrintForRunner(QStringLiteral("requests"), kinds.join(u' '));
        vtest::PrintForRunner(QStringLiteral("ended after"),
                              QString::number(QDateTime::currentMSecsSinceEpoch() - endedAt));
        return;
    }
    // The signals come the same way on any platform; the window manager's
    // close only on an X server.
    const QString platform = QGuiApplication::platformName();
    const QStringList parts = platform == QLatin1String("xcb")
                                  ? QStringList{QStringLiteral("close")}
                                  : QStringList{QStringLiteral("SIGTERM"), QStringLiteral("SIGHUP"),
                                                QStringLiteral("SIGINT"), QStringLiteral("after a print")};
    for (const QString& ending : parts) {
        SCOPED_TRACE(ending.toStdString());
        const QHash<QString, QDateTime> files = JobFiles(out);
        const std::vector<int> before = AllJobs("Varprinto-PDF");
        const vtest::OwnRun program = vtest::RunTestAlone(
            QStringLiteral("PrintThroughAFront.AProgramEndedFromOutsideDuringAPrintCancelsItsJobThenEnds"), ending,
            platform, vtest::TimeLimitMs(60000));
        ASSERT_TRUE(program.finished) << program.output.toStdString();
        if (ending == QLatin1String("after a print")) {
            EXPECT_TRUE(program.crashed) << "the signal did not end the program at once: "
                                         << program.output.toStdString();
            EXPECT_FALSE(nextJob(files, vtest::TimeLimitMs(30000)).isEmpty()) << "nothing printed";
            continue;
        }
        EXPECT_FALSE(program.crashed) << program.output.toStdString();
        EXPECT_EQ(program.exitCode, 0) << program.output.toStdString();
        EXPECT_EQ(program.printed(QStringLiteral("requests")).split(u' ').count(QStringLiteral("8")), 1)
            << "the job was not cancelled once: " << program.output.toStdString();
        const QString ended = program.printed(QStringLiteral("ended after"));
        ASSERT_FALSE(ended.isEmpty()) << program.output.toStdString();
        EXPECT_LT(ended.toInt(), vtest::TimeLimitMs(2000));
        const JobsAfter after = JobsSince("Varprinto-PDF", before);
        EXPECT_TRUE(after.printed.empty()) << "the job printed after all";
        EXPECT_TRUE(after.unfinished.empty()) << "a job was left waiting";
    }
}

}  // namespace
