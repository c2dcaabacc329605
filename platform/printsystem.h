// The print system (CUPS) as a print talks to it: the destination `lp`
// would print on, the paper it prints on, and the job that takes the
// painted document. Every talk goes over connections of the print's own,
// away from the window's thread (see aside.h): the window keeps painting
// and shows the hourglass meanwhile. No wait on them lasts longer than the
// patience, and the print's steps share one deadline; every answer read is
// bounded in size. A print system that asks for a password gets it from
// the user, in a window (see password.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

#include <cups/cups.h>

#include "platform/paper.h"

namespace vplat {

// The settings files the print system reads at its every call: the user's
// and the system's options file and client settings.
QStringList PrintSystemSettingsFiles();

namespace printsystem {

// How long the print system, or a printer asked about its paper, may stay
// silent at one step of a print before the print gives up.
inline constexpr std::chrono::milliseconds kPatience{10000};
// The time one print has with the print system, all its steps together
// (finding the printer, reading its model or its paper, making the job,
// sending the document and finishing it); the time the user takes over a
// password, and the painting of the pages, not counted. A job made by then
// but not finished is cancelled afterwards, within one patience more.
inline constexpr std::chrono::milliseconds kLongestWait{25000};
// Test hook: the patience of the prints that start after it (zero: the
// patience above); the longest wait keeps its ratio to it.
void SetPatience(std::chrono::milliseconds patience);
std::chrono::milliseconds Patience();
std::chrono::milliseconds LongestWait();
// The most password windows one print shows.
inline constexpr int kMostPasswordWindows = 3;

using Destination = std::shared_ptr<cups_dest_t>;
// What one print keeps from one talk with the print system to the next:
// the time it has left, the password the user gave, the windows shown.
struct PrintRun;

// The destination `lp` prints on, with the options kept for it, and the
// page a print paints for it: the destination's paper, checked, turned as
// its options say. Or, without them, why nothing can be printed.
struct Opened {
    Destination destination;
    Paper page;
    std::shared_ptr<PrintRun> run;
    QString reason;
};
// Starts a print: finds its destination and its paper.
Opened OpenDefaultDestination();

// Hands a PDF document to the destination as the print's one job; why it
// could not be, or nothing. A job the print made but could not complete is
// cancelled; when the cancel is not confirmed, the reason says that the job
// may still print. A job the print system completed counts as printed.
QString Submit(const Opened& opened, const QByteArray& document, const QString& title);

}  // namespace printsystem

}  // namespace vplat
