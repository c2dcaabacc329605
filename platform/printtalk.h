// One print's talks with the print system. A print is a run of talks (the
// look-up of its destination and paper, then its job), each done aside while
// the window waits (see aside.h), all of them within the time the print has
// with the print system, and sharing what the user gave (the password).
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/aside.h"
#include "platform/printsystem.h"
#include "platform/printwording.h"

namespace vplat::printsystem {

class Connection;

// What one print keeps of signing in: the password the user gave (once
// given, it serves every connection of the print, without a window, also
// after the window stopped waiting), the password windows shown, and the
// sign-in each party took last (by its address), which every new
// connection to that party carries from its first request.
struct SignIn {
    QByteArray password;
    bool given = false;
    int windows = 0;
    std::map<QByteArray, QByteArray> taken;
};

// One print: the time it has left with the print system, the slowest
// answer it got so far, and what the user gave and was shown. Its talks
// follow one another; a talk the window stopped waiting for may still sign
// in while the next one runs, hence the lock.
struct PrintRun {
    std::chrono::milliseconds patience{kPatience};
    aside::Clock::duration left{};
    aside::Clock::duration slowest{};
    std::mutex mutex;
    SignIn signIn;
};

// A print about to begin: the patience and the time it has.
std::shared_ptr<PrintRun> NewPrintRun();

// One talk of a print with the print system, on the thread that talks:
// the window's watch, the print, and why signing in failed, if it did.
struct Talk {
    Talk(aside::Watch& w, std::shared_ptr<PrintRun> r) : watch(w), run(std::move(r)) {}
    aside::Watch& watch;
    std::shared_ptr<PrintRun> run;
    // The connection whose request is being signed in.
    Connection* signingIn = nullptr;
    // The password the user gave before in this print was offered once for
    // the request being signed in.
    bool offeredKept = false;
    Cause signInFailure = Cause::None;
    QString signInDetail;  // the ways of signing in asked for
    QByteArray answer;     // what the print system's library was last handed
};

// How a talk ended: `givenUp` says why the window stopped waiting for it
// before its end (the print's time was up, or the program is ending: Late;
// the program grew by more than a print may take: TooLarge), none when the
// window waited for it to its end.
struct TalkEnd {
    Failure givenUp;
};

// Runs one talk of a print aside, within the time the print has left with
// the print system; the time it took, the user's questions not counted,
// comes off it. Whatever `body` holds must be its own: a talk the window
// stopped waiting for may end after the caller returned.
TalkEnd RunTalk(const std::shared_ptr<PrintRun>& run, std::function<void(Talk&)> body);

// A talk that hands a result back: what `body` returns counts only when the
// window waited for the talk to its end. A talk the window gave up on hands
// nothing back, whatever it found afterwards: `givenUp` says why.
template <class T>
struct Talked {
    std::optional<T> result;
    Failure givenUp;
};
template <class T>
Talked<T> RunTalkFor(const std::shared_ptr<PrintRun>& run, std::function<T(Talk&)> body) {
    struct Slot {
        std::mutex mutex;
        std::optional<T> value;
    };
    auto slot = std::make_shared<Slot>();
    const TalkEnd end = RunTalk(run, [slot, body = std::move(body)](Talk& talk) {
        T value = body(talk);
        std::lock_guard lock(slot->mutex);
        slot->value = std::move(value);
    });
    if (end.givenUp) return {std::nullopt, end.givenUp};
    std::lock_guard lock(slot->mutex);
    return {std::move(slot->value), {}};
}

}  // namespace vplat::printsystem
