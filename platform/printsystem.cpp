#include "platform/printsystem.h"

#include <unistd.h>

#include <atomic>
#include <mutex>

#include "platform/printconnection.h"
#include "platform/printdestination.h"
#include "platform/printjob.h"
#include "platform/printpaper.h"
#include "platform/printtalk.h"

namespace vplat::printsystem {

using aside::Clock;

namespace {

std::atomic<long long> g_patienceMs{0};

}  // namespace

void SetPatience(std::chrono::milliseconds patience) { g_patienceMs = patience.count(); }
std::chrono::milliseconds Patience() {
    const long long set = g_patienceMs;
    return set > 0 ? std::chrono::milliseconds(set) : kPatience;
}
std::chrono::milliseconds LongestWait() { return kLongestWait * Patience().count() / kPatience.count(); }

Opened OpenDefaultDestination() {
    const std::shared_ptr<PrintRun> run = NewPrintRun();
    // The print system reads these files at its every call, and waits or
    // reads without end where one is a pipe or a device.
    for (const QString& file : vplat::PrintSystemSettingsFiles())
        if (QString unreadable = UnreadableSettingsFile(file); !unreadable.isEmpty())
            return Opened{nullptr, {}, run, unreadable};
    Talked<Opened> talked = RunTalkFor<Opened>(run, [](Talk& talk) {
        Opened opened;
        Connection connection(talk, Party::PrintSystem);
        if (!connection.open()) {
            opened.reason = Told(connection.failure(), Party::PrintSystem);
            return opened;
        }
        Destination dest = DefaultDestination(connection, talk, &opened.reason);
        if (!dest) return opened;
        const std::optional<DestinationPaper> paper = PaperOf(connection, *dest, talk, &opened.reason);
        if (!paper) return opened;
        const PaperCheck checked = CheckPaper(paper->paper, QString::fromUtf8(dest->name));
        if (!checked.paper) {
            opened.reason = checked.problem;
            return opened;
        }
        opened.destination = std::move(dest);
        opened.page = PlacePage(*checked.paper, paper->turn);
        return opened;
    });
    if (!talked.result) return Opened{nullptr, {}, run, Told(talked.givenUp, Party::PrintSystem)};
    Opened opened = std::move(*talked.result);
    opened.run = run;
    return opened;
}

QString Submit(const Opened& opened, const QByteArray& document, const QString& title) {
    const std::shared_ptr<PrintRun> run = opened.run ? opened.run : NewPrintRun();
    auto progress = std::make_shared<Progress>();
    const Destination dest = opened.destination;
    const TalkEnd end = RunTalk(run, [progress, dest, document, name = title.toUtf8(), run](Talk& talk) {
        const auto failed = [&](const Failure& failure) {
            std::lock_guard lock(progress->mutex);
            if (!progress->failure) progress->failure = failure;
        };
        const Queue queue = QueueOf(*dest);
        Connection connection(talk, Party::PrintSystem);
        if (!connection.open()) return failed(connection.failure());
        // No job is made that the print system could not finish in the time
        // left: its making and the document each take an answer, and no
        // answer so far came sooner than the slowest.
        {
            std::lock_guard lock(run->mutex);
            if (talk.watch.deadline() - Clock::now() < 2 * run->slowest) return failed({Cause::Late});
        }
        char uuid[64];
        httpAssembleUUID("localhost", 0, dest->name, int(::getpid()), uuid, sizeof uuid);
        const int job = MakeJob(connection, *dest, queue, name, uuid);
        // A job the print system refused (a sign-in asked for included) was
        // never made; one asked for without a readable answer may have been.
        const bool jobAsked = job > 0 || connection.mayHaveActed();
        {
            std::lock_guard lock(progress->mutex);
            progress->job = job;
            progress->jobAsked = jobAsked;
        }
        if (job > 0 && SendDocument(connection, queue, job, name, document)) {
            std::lock_guard lock(progress->mutex);
            progress->completed = true;
            return;
        }
        failed(connection.failure());
        if (jobAsked) CancelJob(talk, queue, uuid, *progress);
    });
    std::lock_guard lock(progress->mutex);
    // A talk that recorded nothing was given up on before its first step.
    if (!progress->failure) progress->failure = end.givenUp ? end.givenUp : Failure{Cause::Late};
    return SubmissionReason(*progress, dest->name);
}

}  // namespace vplat::printsystem
