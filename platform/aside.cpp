#include "platform/aside.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/system.h"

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

// --- The signals that end a program ----------------------------------------------------------

// While the window waits, the signals that end a program are taken as a
// request to end it: the handler only writes a byte into a pipe, which the
// window's thread reads in its event loop.
constexpr std::array<int, 3> kEndingSignals{SIGTERM, SIGHUP, SIGINT};

int g_signalPipe[2] = {-1, -1};

void NoteEndingSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// Whether a signal that ends the program came since the last call; empties
// the pipe.
bool TakeEndingSignal() {
    bool came = false;
    char bytes[64];
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) came = true;
    return came;
}

// While it lives, the signals that end a program end it as EndProgram does,
// once the window's thread comes round; a signal the program ignored stays
// ignored. At its end the signals' former handling comes back, and a signal
// taken meanwhile that no event loop came round to still ends the program.
class EndingSignalsTaken {
public:
    EndingSignalsTaken() {
        if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        TakeEndingSignal();  // one of an earlier wait, acted on then
        for (size_t i = 0; i < kEndingSignals.size(); ++i) {
            struct sigaction taken {};
            taken.sa_handler = &NoteEndingSignal;
            sigemptyset(&taken.sa_mask);
            taken.sa_flags = SA_RESTART;
            if (::sigaction(kEndingSignals[i], nullptr, &former_[i]) != 0 || former_[i].sa_handler == SIG_IGN)
                continue;
            installed_[i] = ::sigaction(kEndingSignals[i], &taken, nullptr) == 0;
        }
        notifier_.emplace(g_signalPipe[0], QSocketNotifier::Read);
        QObject::connect(&*notifier_, &QSocketNotifier::activated, [] {
            if (TakeEndingSignal()) EndProgram();
        });
    }
    ~EndingSignalsTaken() {
        notifier_.reset();
        for (size_t i = 0; i < kEndingSignals.size(); ++i)
            if (installed_[i]) ::sigaction(kEndingSignals[i], &former_[i], nullptr);
        if (g_signalPipe[0] >= 0 && TakeEndingSignal()) EndProgram();
    }
    EndingSignalsTaken(const EndingSignalsTaken&) = delete;
    EndingSignalsTaken& operator=(const EndingSignalsTaken&) = delete;

private:
    std::array<struct sigaction, kEndingSignals.size()> former_{};
    std::array<bool, kEndingSignals.size()> installed_{};
    std::optional<QSocketNotifier> notifier_;
};

}  // namespace

struct State {
    State() : wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~State() {
        if (wake >= 0) ::close(wake);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    std::mutex mutex;
    std::condition_variable changed;
    // Written by the work when it ends, read by the window's thread: the
    // work never touches the application, which may be gone by then.
    const int wake;
    bool finished = false;
    std::atomic<bool> abandoned{false};
    std::atomic<bool> overgrown{false};
    bool graceOver = false;
    bool listening = true;  // the window's thread takes the work's questions
    bool asking = false;    // a question is being asked: its window takes input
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
    struct Pending {
        std::function<void()> question;
        bool answered = false;
        bool refused = false;
    };
    auto pending = std::make_shared<Pending>();
    pending->question = std::move(question);
    {
        // Posted while the window's thread waits for the work, and so while
        // the application lives.
        std::lock_guard lock(state_->mutex);
        if (!state_->listening) return false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state = state_, pending] {
                {
                    std::lock_guard lock(state->mutex);
                    if (!state->listening) {
                        pending->refused = true;
                        state->changed.notify_all();
                        return;
                    }
                    state->asking = true;
                }
                // The time the user takes does not count against the deadline.
                QTimer* limit = state->limit;
                const int left = limit && limit->isActive() ? limit->remainingTime() : -1;
                if (limit) limit->stop();
                const Clock::time_point began = Clock::now();
                pending->question();
                const Clock::duration took = Clock::now() - began;
                if (limit && left >= 0 && state->limit == limit) limit->start(left);
                // A program told to end meanwhile goes no further with the
                // answer.
                const bool ending = !state->loop || !state->loop->isRunning();
                std::lock_guard lock(state->mutex);
                state->asking = false;
                state->deadline += took;
                state->asked += took;
                (ending ? pending->refused : pending->answered) = true;
                state->changed.notify_all();
            },
            Qt::QueuedConnection);
    }
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return pending->answered || pending->refused || !state_->listening; });
    return pending->answered;
}

namespace {

// --- Works left running ----------------------------------------------------------------------

// The works the window left running, each with what it shares: joined once
// they ended, at the next work's start or at the program's end.
struct LeftWork {
    std::thread thread;
    std::shared_ptr<State> state;
};
std::mutex g_leftMutex;
std::vector<LeftWork> g_left;

// Joins the works left running that ended by now.
void JoinWorksEnded() {
    std::lock_guard lock(g_leftMutex);
    std::erase_if(g_left, [](LeftWork& w) {
        {
            std::lock_guard finished(w.state->mutex);
            if (!w.state->finished) return false;
        }
        w.thread.join();
        return true;
    });
}

// Whether an event is the user's input to a window: the pointer, the keys,
// touch and pen, and what the toolkit makes of them.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::GestureOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::QueryWhatsThis: return true;
    default: return false;
    }
}

// While it lives, the user's input to the program's windows is dropped,
// but while the work asks a question (whose window takes it). Everything
// else goes on: painting, timers, and the close of a window, which may end
// the program.
class NoUserInput : public QObject {
public:
    explicit NoUserInput(const State& state) : state_(state) { QCoreApplication::instance()->installEventFilter(this); }
    ~NoUserInput() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return IsUserInput(event->type()) && !state_.asking; }

private:
    const State& state_;
};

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
    QSocketNotifier woken(s.wake, QSocketNotifier::Read);
    QObject::connect(&woken, &QSocketNotifier::activated, &loop, [&] {
        eventfd_t count;
        ::eventfd_read(s.wake, &count);
        std::lock_guard lock(s.mutex);
        if (s.finished) loop.quit();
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
    {
        const NoUserInput noInput(s);
        loop.exec();
    }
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
    if (!app || QThread::currentThread() != app->thread() || state->wake < 0) {
        state->listening = false;
        Watch watch(state);
        work(watch);
        return {};
    }
    JoinWorksEnded();
    const EndingSignalsTaken signalsTaken;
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
        ::eventfd_write(state->wake, 1);
        --g_running;
    });
    const auto result = [&](Ended ended) {
        std::lock_guard lock(state->mutex);
        return Outcome{ended, state->overgrown, state->asked};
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
        std::lock_guard left(g_leftMutex);
        g_left.push_back({std::move(worker), state});
        return result(Ended::Left);
    }
    lock.unlock();
    worker.join();
    return result(Ended::Late);
}

int WorksRunning() { return g_running; }

bool AwaitWorksLeft(std::chrono::milliseconds time) {
    const Clock::time_point until = Clock::now() + time;
    while (g_running > 0 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (g_running > 0) return false;
    JoinWorksEnded();
    return true;
}

}  // namespace vplat::aside
