// The print system (CUPS) as a print run talks to it: the destination `lp`
// would print on, the paper it prints on, and the job that takes the
// painted document. Every talk goes over a connection of the run's own on
// which no wait lasts longer than the run's patience, away from the
// window's thread: the window keeps painting and shows the hourglass
// meanwhile. A print system that asks for a password gets it from the
// user, in a window (see password.h).
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include <cups/cups.h>

#include "platform/paper.h"

namespace vplat::printsystem {

// How long the print system, or a printer asked about its paper, may stay
// silent at one step of a run before the run gives up.
inline constexpr std::chrono::milliseconds kPatience{10000};
// The longest the window waits for one talk with the print system, whatever
// goes on in it (the time the user takes over a password not counted).
inline constexpr std::chrono::milliseconds kLongestWait{25000};
// Test hook: the patience of the runs that start after it (zero: the
// patience above); the longest wait keeps its ratio to it.
void SetPatience(std::chrono::milliseconds patience);
std::chrono::milliseconds Patience();
std::chrono::milliseconds LongestWait();

using Destination = std::shared_ptr<cups_dest_t>;
// What a run keeps from one talk to the next: the password the user gave.
struct Credentials {
    QByteArray password;
    bool given = false;
};

// The destination `lp` prints on, with the options kept for it, and the
// page a run paints for it: the destination's paper, checked, turned as its
// options say. Or, without them, why nothing can be printed.
struct Opened {
    Destination destination;
    Paper page;
    std::shared_ptr<Credentials> credentials;
    QString reason;
};
Opened OpenDefaultDestination();

// Hands a PDF document to the destination as one job; why it could not be,
// or nothing. A job that was made but could not be completed is cancelled.
QString Submit(const Opened& opened, const QByteArray& document, const QString& title);

// --- Reading what the print system says about paper ------------------------------------

// The paper a printer's model gives with the options marked (the model's
// defaults, then the options), and how the model turns a page printed
// "landscape". Takes the file descriptor. Nothing for a file that is no
// model or names no paper.
struct ModelReading {
    Paper paper;
    PageTurn landscapeTurn = PageTurn::Landscape;
};
std::optional<ModelReading> ReadModel(int fd, int numOptions, cups_option_t* options);

// The paper a printer reports for `media` (an option's value, null for its
// own default): the entry of that name in its "media-col-database", else
// the size the name stands for with the largest margins it supports. Its
// own default is its "media-col-default" (size and the four margins), else
// its "media-default" with the largest margins it supports. Nothing when it
// reports none.
std::optional<Paper> PaperOfPrinter(ipp_t* attributes, const char* media);

}  // namespace vplat::printsystem
