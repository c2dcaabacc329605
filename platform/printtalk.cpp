/*
 * Gives a print its time budget and runs its talks aside, each within what the earlier ones left
 * of that budget, which is read and written back under the run's lock.
 */
#include "platform/printtalk.h"

#include "common/filesizes.h"
#include "platform/printconnection.h"

namespace vplat::printsystem {

using aside::Clock;

std::shared_ptr<PrintRun> NewPrintRun() {
    auto run = std::make_shared<PrintRun>();
    run->patience = Patience();
    run->left = LongestWait();
    return run;
}

TalkEnd RunTalk(const std::shared_ptr<PrintRun>& run, std::function<void(Talk&)> body) {
    const Clock::time_point began = Clock::now();
    Clock::duration left;
    {
        std::lock_guard lock(run->mutex);
        left = run->left;
    }
    const aside::Outcome outcome = aside::RunAside(
        [run, body = std::move(body)](aside::Watch& watch) {
            Talk talk{watch, run};
            const TalkScope scope(talk);
            body(talk);
        },
        began + left, run->patience, filesize::kPrintTalkMemory);
    const Clock::duration spent = Clock::now() - began - outcome.asked;
    {
        std::lock_guard lock(run->mutex);
        // With 25 s left, a talk of 12 s that spent 4 s on the user's questions leaves 17 s. An
        // overrun leaves zero, not a negative time.
        run->left = std::max(left - spent, Clock::duration::zero());
    }
    if (outcome.ended == aside::Ended::Done) return {};
    return {{outcome.overgrown ? Cause::TooLarge : Cause::Late}};
}

}  // namespace vplat::printsystem
