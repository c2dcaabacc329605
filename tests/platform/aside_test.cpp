// Work done aside while the window waits for it: the window's thread goes
// on, the work is told when the window stops waiting and what it waits on is
// shut at once, a work that tidies up gets its grace and no more, and the
// time the user spends over the work's question is not counted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/aside.h"
#include "tests/support/idle.h"
#include "tests/support/ownrun.h"
#include "tests/support/timing.h"

namespace {

using namespace std::chrono_literals;
using vplat::aside::Clock;
using vplat::aside::Ended;
using vplat::aside::Outcome;
using vplat::aside::RunAside;
using vplat::aside::Shutter;
using vplat::aside::Stage;
using vplat::aside::Watch;

// Both ends of a connection the work waits on; closed at the end.
struct Ends {
    int fd[2] = {-1, -1};
    Ends() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd), 0); }
    ~Ends() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
};

// How often the window's thread came round while it waited.
struct Ticks {
    QTimer timer;
    int count = 0;
    Ticks() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++count; });
        timer.start();
    }
};

// A work that waits on a connection without end: at the deadline it is
// told, its wait ends at once, and it tidies up on a connection of its own
// within the grace; the window's thread went round all the while.
TEST(Aside, AtTheDeadlineTheWorkIsToldAndWhatItWaitsOnIsShut) {
    Ends waitedOn, tidiedOn;
    std::atomic<bool> toldBeforeTidying{false}, tidied{false};
    Ticks ticks;
    QElapsedTimer run;
    run.start();
    const Outcome outcome = RunAside(
        [&](Watch& watch) {
            const Shutter work = watch.shutWhen(Stage::Work, [fd = waitedOn.fd[0]] { ::shutdown(fd, SHUT_RDWR); });
            char byte;
            EXPECT_EQ(::recv(waitedOn.fd[0], &byte, 1, 0), 0);
            toldBeforeTidying = watch.abandoned();
            // Tidying up is not shut with the work: it gets its grace.
            const Shutter tidy = watch.shutWhen(Stage::Grace, [fd = tidiedOn.fd[0]] { ::shutdown(fd, SHUT_RDWR); });
            EXPECT_EQ(::send(tidiedOn.fd[1], "x", 1, MSG_NOSIGNAL), 1);
            tidied = ::recv(tidiedOn.fd[0], &byte, 1, 0) == 1;
        },
        Clock::now() + 300ms, 2000ms);
    EXPECT_EQ(outcome.ended, Ended::Late);
    EXPECT_TRUE(toldBeforeTidying);
    EXPECT_TRUE(tidied);
    EXPECT_GE(run.elapsed(), 290);
    EXPECT_LT(run.elapsed(), vtest::TimeLimitMs(1000));
    EXPECT_GE(ticks.count, 5) << "the window's thread stood still while the work ran";
    EXPECT_TRUE(vtest::WorksAsideEndWithin(500));
    ticks.timer.stop();
    EXPECT_IDLE("a work stopped at its deadline");
}

// What the work tidies up with is shut when the grace ends; a work that
// does not end even then is left to end by itself, and the window waits no
// longer than the grace and a second.
TEST(Aside, AfterTheGraceEverythingIsShutAndAWorkThatGoesOnIsLeft) {
    for (const bool endsWhenShut : {true, false}) {
        SCOPED_TRACE(endsWhenShut ? "ends when shut" : "goes on");
        auto tidiedOn = std::make_shared<Ends>();
        auto release = std::make_shared<std::atomic<bool>>(false);
        QElapsedTimer run;
        run.start();
        const Outcome outcome = RunAside(
            [tidiedOn, release, endsWhenShut](Watch& watch) {
                while (!watch.abandoned()) std::this_thread::sleep_for(5ms);
                const Shutter tidy =
                    watch.shutWhen(Stage::Grace, [fd = tidiedOn->fd[0]] { ::shutdown(fd, SHUT_RDWR); });
                char byte;
                ::recv(tidiedOn->fd[0], &byte, 1, 0);
                while (!endsWhenShut && !*release) std::this_thread::sleep_for(5ms);
            },
            Clock::now() + 100ms, 300ms);
        EXPECT_EQ(outcome.ended, endsWhenShut ? Ended::Late : Ended::Left);
        EXPECT_GE(run.elapsed(), 390);
        EXPECT_LT(run.elapsed(), endsWhenShut ? vtest::TimeLimitMs(800) : 1400 + vtest::TimeLimitMs(300));
        *release = true;
        EXPECT_TRUE(vtest::WorksAsideEndWithin(1000));
        EXPECT_IDLE("a work left after its grace");
    }
}

// A question of the work is asked on the window's thread, and the time the
// user takes over it moves the deadline on. Once the window stopped
// waiting, no question is asked.
TEST(Aside, TheTimeTheUserTakesOverAQuestionIsNotCounted) {
    std::atomic<bool> onWindowThread{false}, askedLate{true};
    const Outcome outcome = RunAside(
        [&](Watch& watch) {
            const Clock::time_point before = watch.deadline();
            EXPECT_TRUE(watch.ask([&] {
                onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                QTest::qWait(400);
            }));
            EXPECT_GE(watch.deadline() - before, 390ms);
            // Within the deadline as it stands now, not as it stood.
            std::this_thread::sleep_for(200ms);
        },
        Clock::now() + 300ms, 1000ms);
    EXPECT_EQ(outcome.ended, Ended::Done);
    EXPECT_TRUE(onWindowThread);
    EXPECT_GE(outcome.asked, 390ms);

    const Outcome late = RunAside(
        [&](Watch& watch) {
            while (!watch.abandoned()) std::this_thread::sleep_for(5ms);
            askedLate = watch.ask([] { ADD_FAILURE() << "asked after the window stopped waiting"; });
        },
        Clock::now() + 50ms, 1000ms);
    EXPECT_EQ(late.ended, Ended::Late);
    EXPECT_FALSE(askedLate);
}

// Off the window's thread the work runs at once, on the calling thread,
// and nothing stops it.
TEST(Aside, OffTheWindowsThreadTheWorkRunsAtOnce) {
    std::thread([] {
        const std::thread::id caller = std::this_thread::get_id();
        bool ranHere = false;
        const Outcome outcome = RunAside(
            [&](Watch& watch) {
                ranHere = std::this_thread::get_id() == caller;
                EXPECT_FALSE(watch.ask([] {}));
                std::this_thread::sleep_for(100ms);
                EXPECT_FALSE(watch.abandoned());
            },
            Clock::now(), 0ms);
        EXPECT_TRUE(ranHere);
        EXPECT_EQ(outcome.ended, Ended::Done);
    }).join();
}

// A work the window left running, deaf to every shut, ends before the
// program does: the program waits for it at its end, while what the work
// may use still stands (or ends at once without destroying it). Played in
// a program of its own.
TEST(Aside, AWorkLeftRunningEndsBeforeTheProgramDoes) {
    if (vtest::OwnRole() == QLatin1String("left")) {
        const Outcome outcome = RunAside(
            [](Watch& watch) {
                while (!watch.abandoned()) std::this_thread::sleep_for(5ms);
                std::this_thread::sleep_for(1500ms);
                vtest::PrintForRunner(QStringLiteral("work"), QCoreApplication::instance()
                                                                  ? QStringLiteral("ended, the application there")
                                                                  : QStringLiteral("ended, the application gone"));
            },
            Clock::now() + 100ms, 100ms);
        EXPECT_EQ(outcome.ended, Ended::Left);
        return;
    }
    const vtest::OwnRun program =
        vtest::RunTestAlone(QStringLiteral("Aside.AWorkLeftRunningEndsBeforeTheProgramDoes"), QStringLiteral("left"),
                            QGuiApplication::platformName(), vtest::TimeLimitMs(20000));
    ASSERT_TRUE(program.finished);
    EXPECT_FALSE(program.crashed) << program.output.toStdString();
    EXPECT_EQ(program.exitCode, 0) << program.output.toStdString();
    EXPECT_EQ(program.printed(QStringLiteral("work")).toStdString(), "ended, the application there")
        << program.output.toStdString();
}

}  // namespace
