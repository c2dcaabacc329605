// Work done on a thread of its own while the window's thread waits for it
// (a print run's talk with the print system). The window keeps painting and
// its pointer keeps its shape, it takes no user input meanwhile (clicks and
// keys are dropped), and it waits no longer than a deadline. Closing a
// window, or ending the program (also by SIGTERM, SIGHUP or SIGINT), stops
// the wait at once. When it stops waiting, the work is told so, and what the
// work waits on (a connection) is shut from the window's side at once, so
// that no read or write of the work goes on; the work then has a grace to
// tidy up (to cancel what it began), after which whatever it still waits on
// is shut too.
#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

namespace vplat::aside {

using Clock = std::chrono::steady_clock;

struct State;

// When something the work waits on is shut.
enum class Stage {
    Work,   // the moment the window stops waiting for the work
    Grace,  // when the grace after that moment ends as well
};

// Something the work waits on, known to the window's thread while this
// object lives (see Watch::shutWhen).
class Shutter {
public:
    Shutter() = default;
    Shutter(Shutter&& other) noexcept;
    Shutter& operator=(Shutter&& other) noexcept;
    Shutter(const Shutter&) = delete;
    Shutter& operator=(const Shutter&) = delete;
    // Forgets it: once this returns, its shut no longer runs (a shut
    // running on the window's thread is waited for).
    ~Shutter();

private:
    friend class Watch;
    std::shared_ptr<State> state_;
    int id_ = 0;
};

// What the work shares with the window's thread that waits for it.
class Watch {
public:
    explicit Watch(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Whether the window has stopped waiting for the work: the work starts
    // no further step, but for tidying up.
    bool abandoned() const;
    // The moment the window stops waiting, as it stands now (the time the
    // user spends over a question moves it on).
    Clock::time_point deadline() const;
    // Whether the window stopped waiting because the program grew by more
    // than the work may take (see RunAside).
    bool overgrown() const;
    // The time the user spent over the work's questions so far.
    Clock::duration asked() const;
    // `shut` runs on the window's thread when `stage` comes, as long as the
    // returned object lives, and again now and then while the window waits
    // on after it (for what the work reopened meanwhile); at once, on this
    // thread, when the stage has come already. `shut` must be quick and must
    // not block: it ends what the work waits on, it does not tidy up.
    Shutter shutWhen(Stage stage, std::function<void()> shut);
    // Runs `question` on the window's thread (it may show a window) and
    // waits for it. False, and `question` not run, when the window no longer
    // waits for the work; false also when the program was told to end while
    // the question was asked (its answer is not handed on). The time it
    // takes does not count against the deadline.
    bool ask(std::function<void()> question);

private:
    std::shared_ptr<State> state_;
};

// How a piece of work done aside ended.
enum class Ended {
    Done,  // within the deadline
    Late,  // after it: told that the window stopped waiting, it ended within the grace
    Left,  // not even within the grace: everything it waits on is shut, and it ends by itself
};
struct Outcome {
    Ended ended = Ended::Done;
    // The window stopped waiting because the program grew by more than the
    // work may take.
    bool overgrown = false;
    // The time the user spent over the work's questions.
    Clock::duration asked{};
};

// Runs `work` on a thread of its own while the window's thread waits in an
// event loop that takes no user input, until the work is done or until
// `deadline` (moved on by the work's questions). A program told to end
// meanwhile (its last window closed, EndProgram, or one of the signals
// that end a program: SIGTERM, SIGHUP, SIGINT, taken while the window waits
// as EndProgram) stops waiting at once; so does one whose memory grew by
// more than `memory` bytes meanwhile (naught: no bound), so that no work can
// take the program's memory, whatever it reads. Having stopped waiting, the
// window's thread tells the work, shuts what it waits on (Stage::Work) and
// waits `grace` more for it to end, the windows still painting; then it
// shuts everything else (Stage::Grace) and leaves the work to end by itself
// (see AwaitWorksLeft). Off the window's thread, or without an application,
// the work runs at once on the calling thread, with a watch that never
// stops waiting.
Outcome RunAside(const std::function<void(Watch&)>& work, Clock::time_point deadline,
                 std::chrono::milliseconds grace, qint64 memory = 0);

// Test hook: how many works run aside at this moment.
int WorksRunning();

// Waits, at the program's end, for the works the window left running to end,
// at most `time`: true when none runs any longer. A program for which this
// is false ends at once (std::_Exit), so that nothing it holds is destroyed
// under a work still running.
bool AwaitWorksLeft(std::chrono::milliseconds time);

}  // namespace vplat::aside
