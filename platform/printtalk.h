// One print's talks with the print system. A print is a run of talks (the
// look-up of its destination and paper, then its job), each done aside while
// the window waits (see aside.h), all of them within the time the print has
// with the print system, and sharing what the user gave (the password).
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/aside.h"
#include "platform/printsystem.h"
#include "platform/printwording.h"

namespace vplat::printsystem {

class Connection;

// One print: the time it has left with the print system, the slowest
// answer it got so far, and what the user gave and was shown. Its talks
// follow one another; a talk the window stopped waiting for may still read
// the password while the next one runs, hence the lock.
struct PrintRun {
    std::chrono::milliseconds patience{kPatience};
    aside::Clock::duration left{};
    aside::Clock::duration slowest{};
    std::mutex mutex;
    QByteArray password;
    bool passwordGiven = false;
    int windows = 0;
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
    const Connection* signingIn = nullptr;
    // The password the user gave before in this print was offered once on
    // this talk.
    bool offeredKept = false;
    Cause signInFailure = Cause::None;
    QString signInDetail;  // the ways of signing in asked for
    QByteArray answer;     // what the print system's library was last handed
};

// Runs one talk of a print aside, within the time the print has left with
// the print system; the time it took, the user's questions not counted,
// comes off it. Whatever `body` holds must be its own: a talk the window
// stopped waiting for may end after the caller returned.
aside::Ended RunTalk(const std::shared_ptr<PrintRun>& run, std::function<void(Talk&)> body);

}  // namespace vplat::printsystem
