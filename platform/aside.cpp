#include "platform/aside.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vplat::aside {

namespace {

std::atomic<int> g_running{0};

// How often the window's thread shuts again, after it stopped waiting, what
// the work waits on: a connection the work's library reopened meanwhile is
// shut too.
constexpr std::chrono::milliseconds kShutAgain{100};
// How long the window's thread waits, once everything is shut, for the work
// to come to its end.
constexpr std::chrono::milliseconds kLastWait{1000};
// How often the windows are painted while a program told to end waits out
// the grace (its event loops no longer run).
constexpr std::chrono::milliseconds kPaintEvery{20};

// How often the window's thread looks at the program's memory while a work
// with a bound on it runs.
constexpr std::chrono::milliseconds kMemoryEvery{50};

// The memory the program holds now (its resident pages), in bytes; naught
// when it cannot be told.
qint64 ResidentBytes() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%lld %lld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}

int MillisecondsUntil(Clock::time_point at) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

}  // namespace

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::atomic<bool> abandoned{false};
    std::atomic<bool> overgrown{false};
    bool graceOver = false;
    bool listening = true;  // the window's thread takes the work's questions
    Clock::time_point deadline;
    Clock::duration asked{};
    struct Entry {
        int id;
        Stage stage;
        std::function<void()> shut;
    };
    std::vector<Entry> shutters;
    int nextId = 1;
    // Only on the window's thread: the loop it waits in, and the timer of
    // the deadline (paused over a question).
    QEventLoop* loop = nullptr;
    QTimer* limit = nullptr;

    // Runs the shuts of `stage` (of both stages for Grace). Under the lock.
    void shut(Stage stage) {
        for (const Entry& e : shutters)
            if (stage == Stage::Grace || e.stage == Stage::Work) e.shut();
    }
};

Shutter::Shutter(Shutter&& other) noexcept : state_(std::move(other.state_)), id_(other.id_) { other.id_ = 0; }

Shutter& Shutter::operator=(Shutter&& other) noexcept {
    if (this != &other) {
        Shutter gone(std::move(*this));
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

Shutter::~Shutter() {
    if (!state_ || id_ == 0) return;
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->shutters, [&](const State::Entry& e) { return e.id == id_; });
}

bool Watch::abandoned() const { return state_->abandoned; }

bool Watch::overgrown() const { return state_->overgrown; }

Clock::duration Watch::asked() const {
    std::lock_guard lock(state_->mutex);
    return state_->asked;
}

Clock::time_point Watch::deadline() const {
    std::lock_guard lock(state_->mutex);
    return state_->deadline;
}

Shutter Watch::shutWhen(Stage stage, std::function<void()> shut) {
    Shutter shutter;
    std::lock_guard lock(state_->mutex);
    if (state_->graceOver || (stage == Stage::Work && state_->abandoned)) shut();
    shutter.state_ = state_;
    shutter.id_ = state_->nextId++;
    state_->shutters.push_back({shutter.id_, stage, std::move(shut)});
    return shutter;
}

bool Watch::ask(std::function<void()> question) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    struct Pending {
        std::function<void()> question;
        bool answered = false;
        bool refused = false;
    };
    auto pending = std::make_shared<Pending>();
    pending->question = std::move(question);
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->listening) return false;
    }
    QMetaObject::invokeMethod(
        app,
        [state = state_, pending] {
            {
                std::lock_guard lock(state->mutex);
                if (!state->listening) {
                    pending->refused = true;
                    state->changed.notify_all();
                    return;
                }
            }
            // The time the user takes does not count against the deadline.
            QTimer* limit = state->limit;
            const int left = limit && limit->isActive() ? limit->remainingTime() : -1;
            if (limit) limit->stop();
            const Clock::time_point began = Clock::now();
            pending->question();
            const Clock::duration took = Clock::now() - began;
            if (limit && left >= 0 && state->limit == limit) limit->start(left);
            std::lock_guard lock(state->mutex);
            state->deadline += took;
            state->asked += took;
            pending->answered = true;
            state->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return pending->answered || pending->refused || !state_->listening; });
    return pending->answered;
}

namespace {

enum class Woke { Finished, TimeUp, Quit };

// Waits on the window's thread, in an event loop that takes no user input,
// until the work is done or `until` comes (the deadline as it stands, when
// `until` is empty), or the program grew by more than `memory` bytes (when
// given) over `resident`. While `shutAgain`, the work's connections are
// shut again now and then.
Woke WaitInLoop(State& s, std::optional<Clock::time_point> until, bool shutAgain, qint64 memory = 0,
                qint64 resident = 0) {
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    bool timeUp = false;
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timeUp = true;
        loop.quit();
    });
    QTimer watchMemory;
    if (memory > 0 && resident > 0) {
        watchMemory.setInterval(kMemoryEvery);
        QObject::connect(&watchMemory, &QTimer::timeout, &loop, [&] {
            if (ResidentBytes() - resident <= memory) return;
            s.overgrown = true;
            timeUp = true;
            loop.quit();
        });
        watchMemory.start();
    }
    QTimer again;
    if (shutAgain) {
        again.setInterval(kShutAgain);
        QObject::connect(&again, &QTimer::timeout, &loop, [&s] {
            std::lock_guard lock(s.mutex);
            s.shut(Stage::Work);
        });
        again.start();
    }
    {
        std::lock_guard lock(s.mutex);
        if (s.finished) return Woke::Finished;
        limit.start(MillisecondsUntil(until.value_or(s.deadline)));
    }
    s.loop = &loop;
    s.limit = until ? nullptr : &limit;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    s.loop = nullptr;
    s.limit = nullptr;
    std::lock_guard lock(s.mutex);
    if (s.finished) return Woke::Finished;
    return timeUp ? Woke::TimeUp : Woke::Quit;
}

// Waits on the window's thread of a program told to end, whose event loops
// no longer run, until the work is done or `until` comes: the windows are
// painted in between, and the work's connections shut again now and then.
void WaitWhileEnding(State& s, Clock::time_point until) {
    Clock::time_point nextShut = Clock::now() + kShutAgain;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::unique_lock lock(s.mutex);
        if (s.changed.wait_for(lock, kPaintEvery, [&] { return s.finished; })) return;
        const Clock::time_point now = Clock::now();
        if (now >= until) return;
        if (now >= nextShut) {
            s.shut(Stage::Work);
            nextShut = now + kShutAgain;
        }
    }
}

}  // namespace

Outcome RunAside(const std::function<void(Watch&)>& work, Clock::time_point deadline,
                 std::chrono::milliseconds grace, qint64 memory) {
    auto state = std::make_shared<State>();
    state->deadline = deadline;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        state->listening = false;
        Watch watch(state);
        work(watch);
        return {};
    }
    ++g_running;
    const qint64 resident = memory > 0 ? ResidentBytes() : 0;
    std::thread worker([state, work] {
        Watch watch(state);
        work(watch);
        {
            std::lock_guard lock(state->mutex);
            state->finished = true;
        }
        state->changed.notify_all();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [state] { if (state->loop) state->loop->quit(); }, Qt::QueuedConnection);
        --g_running;
    });
    const auto result = [&](Ended ended) {
        std::lock_guard lock(state->mutex);
        return Outcome{ended, state->asked};
    };

    Woke woke = WaitInLoop(*state, std::nullopt, false, memory, resident);
    if (woke == Woke::Finished) {
        worker.join();
        return result(Ended::Done);
    }
    // The window stops waiting: the work is told, and what it waits on is
    // shut; it has the grace to tidy up.
    {
        std::lock_guard lock(state->mutex);
        state->abandoned = true;
        state->listening = false;
        state->shut(Stage::Work);
    }
    state->changed.notify_all();
    const Clock::time_point graceEnds = Clock::now() + grace;
    if (woke == Woke::TimeUp) woke = WaitInLoop(*state, graceEnds, true);
    if (woke == Woke::Quit) WaitWhileEnding(*state, graceEnds);
    std::unique_lock lock(state->mutex);
    if (!state->finished) {
        state->graceOver = true;
        state->shut(Stage::Grace);
        state->changed.wait_for(lock, kLastWait, [&] { return state->finished; });
    }
    if (!state->finished) {
        lock.unlock();
        worker.detach();
        return result(Ended::Left);
    }
    lock.unlock();
    worker.join();
    return result(Ended::Late);
}

int WorksRunning() { return g_running; }

}  // namespace vplat::aside
