// A test played in a program of its own: this test program run again for
// that one test, told which role it plays. For what a test cannot do in the
// program that runs all the tests: end the program, be ended by a signal.
#pragma once

#include <QString>

namespace vtest {

// How the program of its own ended, and what it printed.
struct OwnRun {
    bool finished = false;  // it ended within its time
    bool crashed = false;   // it was ended by a signal
    int exitCode = 0;
    QString output;
    // The value of a line "[ name ] value" it printed, empty without one.
    QString printed(const QString& name) const;
};

// Runs the test `test` ("Suite.Name") alone in a program of its own, on
// `platform` ("offscreen", "xcb"), playing `role`: at most `timeMs`.
OwnRun RunTestAlone(const QString& test, const QString& role, const QString& platform, int timeMs);

// The role this program plays, when it is a program of its own for a test;
// empty otherwise.
QString OwnRole();

// Prints a line "[ name ] value" for the program that runs this one.
void PrintForRunner(const QString& name, const QString& value);

}  // namespace vtest
