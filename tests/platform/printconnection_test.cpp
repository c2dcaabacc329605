// A print's talk with the print system as the window sees it: what a talk
// the window gave up on hands back, and what the window shuts when it
// stops waiting.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/printconnection.h"
#include "platform/printtalk.h"
#include "tests/support/printfront.h"

namespace {

using namespace std::chrono_literals;
using vplat::aside::Clock;
using vplat::aside::Watch;
using namespace vplat::printsystem;

// A print whose talks have this much time left, with this patience (the
// grace after a talk given up on).
std::shared_ptr<PrintRun> PrintWith(Clock::duration left, std::chrono::milliseconds patience) {
    auto run = NewPrintRun();
    run->left = left;
    run->patience = patience;
    return run;
}

// What a talk finds after the window stopped waiting for it is dropped:
// the talk hands nothing back, and says why the window gave up. A talk the
// window waited for hands back what it found.
TEST(PrintTalk, ATalkTheWindowGaveUpOnHandsNothingBack) {
    const Talked<int> late = RunTalkFor<int>(PrintWith(200ms, 1000ms), [](Talk& talk) {
        while (!talk.watch.abandoned()) std::this_thread::sleep_for(5ms);
        return 42;
    });
    EXPECT_FALSE(late.result.has_value());
    EXPECT_EQ(late.givenUp.cause, Cause::Late);

    const Talked<int> inTime = RunTalkFor<int>(PrintWith(1000ms, 1000ms), [](Talk&) { return 7; });
    ASSERT_TRUE(inTime.result.has_value());
    EXPECT_EQ(*inTime.result, 7);
    EXPECT_FALSE(inTime.givenUp);
}

// When the window stops waiting, it shuts the talk's connection through a
// descriptor of the connection's own. The library may have let its socket
// go meanwhile (it does, connecting again inside a call of its own), and
// another part of the program may have its number now: that socket is
// never shut.
TEST(PrintConnection, TheWindowNeverShutsASocketNumberTheLibraryLetGo) {
    PrintFront silent({});
    ASSERT_TRUE(silent.ok());
    int other[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, other), 0);
    std::atomic<bool> opened{false}, stillWorks{false};
    const std::shared_ptr<PrintRun> run = PrintWith(200ms, 1000ms);
    vplat::aside::RunAside(
        [&](Watch& watch) {
            Talk talk{watch, run};
            Connection connection(talk, Party::PrintSystem);
            opened = connection.open(silent.path(), 0, HTTP_ENCRYPTION_NEVER);
            if (!opened) return;
            connection.callLibrary([&](http_t* http) {
                // The library lets its socket go, and the other socket takes
                // its number; the window stops waiting meanwhile.
                const int number = httpGetFd(http);
                ::dup2(other[0], number);
                while (!watch.abandoned()) std::this_thread::sleep_for(5ms);
                std::this_thread::sleep_for(300ms);
                char byte = 0;
                stillWorks = ::send(other[1], "x", 1, MSG_NOSIGNAL) == 1 && ::recv(number, &byte, 1, 0) == 1;
            });
        },
        Clock::now() + 200ms, 1000ms);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(stillWorks) << "the window shut a socket that was no longer the connection's";
    for (int fd : other) ::close(fd);
}

}  // namespace
