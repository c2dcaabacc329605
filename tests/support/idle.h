// Whether the program goes quiet after an action. A window that keeps laying
// itself out or repainting with no input coming in uses a whole core and
// answers the user late: after an action's events are processed, the event
// loop must have (almost) nothing left to do.
#pragma once

#include <QString>

#include <gtest/gtest.h>

namespace vtest {

// The CPU time of the calling thread, the window thread: the event loop
// whose work is watched. The process's other threads (the display
// connection's reader, the sanitizers' own) and other work on the machine
// do not count.
double ThreadCpuMs();

struct IdleReport {
    int events = 0;        // events delivered while watching
    double cpuMs = 0;      // CPU time the window thread used while watching
    int watchedMs = 0;     // how long it was watched
    QString busiest;       // the most frequent event types, for the failure text
    QString watches;       // each watch's figures, for the failure text
};

// Lets the action's own events run out (up to a few seconds), then watches
// the event loop for `watchMs` milliseconds. A program that keeps itself
// busy is busy in every watch, while a slice taken by the machine (the
// thread's page faults served late, its core taken away in the middle of
// a slice) passes: a busy watch is watched again, up to three times, and
// the report is the first quiet watch, or the last busy one.
IdleReport WatchIdle(int watchMs = 300);

// At most this many events, and this much CPU time, while watching an idle
// program for 300 ms: a blinking text cursor or a late expose is fine, a
// layout or paint loop (thousands of events, a whole core) is not.
inline constexpr int kIdleEventLimit = 40;
inline constexpr double kIdleCpuLimitMs = 100;

::testing::AssertionResult IsIdle(const IdleReport& r);

// Waits, the event loop running, until no work done aside (a print's talk
// with the print system) runs any more; whether that came within `ms`.
bool WorksAsideEndWithin(int ms);

}  // namespace vtest

// After an action: the program goes idle. `what` names the action.
#define EXPECT_IDLE(what) EXPECT_TRUE(::vtest::IsIdle(::vtest::WatchIdle())) << "after " << (what)
