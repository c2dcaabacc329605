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
#include <optional>

#include <cups/cups.h>

#include "platform/paper.h"

namespace vplat::printsystem {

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

// --- Why a step failed, in the user's words ----------------------------------------------

// Who answered a step: the print system, or a printer asked directly about
// its paper.
enum class Party { PrintSystem, Printer };

// Why a step of a print failed.
enum class Cause {
    None,
    Unreachable,      // no connection could be made
    Silent,           // no answer within the patience
    Late,             // it answered, but too slowly for the print to end within its time
    Lost,             // the connection went
    NoPassword,       // it asked for a password, and the user gave none
    PasswordRefused,  // it did not take the password given
    CannotSignIn,     // it asks for a way of signing in that this program cannot give (`detail`)
    Status,           // it answered with an error (`status`; `detail`: its own words, if any)
    HttpStatus,       // it answered with an HTTP error (`status`) instead of an answer
    NotIpp,           // it answered with something else than a print system's answer (`detail`: its type)
    Garbled,          // its answer cannot be read
    TooLarge,         // its answer is larger than any real one
};
struct Failure {
    Failure() = default;
    Failure(Cause c, int s = 0, QString d = {}) : cause(c), status(s), detail(std::move(d)) {}
    Cause cause = Cause::None;
    int status = 0;
    QString detail;
    explicit operator bool() const { return cause != Cause::None; }
};
// The failure worded for the user (without the message around it), with
// the party named as it answered; `user` is the user the password was
// asked of.
QString Wording(const Failure& failure, Party party, const QString& user = QString());
// What an IPP status says, worded for the user after the party's name ("a
// nyomtatási rendszer túlterhelt, ..."); empty for a status that is no
// error, and for a number that is no IPP status at all.
QString StatusWording(int status);
// The failure an IPP answer's status stands for (with the print system's
// own words, printable and of reasonable length, where it gives any), or
// none for a status of success. A number that is no IPP status makes the
// answer unreadable.
Failure FailureOfAnswer(ipp_t* answer);
// The ways of signing in (by their names, "Basic", "Negotiate") that the
// "WWW-Authenticate" field of an answer offers.
QStringList SignInWays(const QByteArray& field);

// --- Reading what the print system says about paper ------------------------------------

// The paper a printer's model (the text of its file) gives with the
// options marked (the model's defaults, then the options), and how the
// model turns a page printed "landscape". Nothing for a text that is no
// model or names no paper.
struct ModelReading {
    Paper paper;
    PageTurn landscapeTurn = PageTurn::Landscape;
};
std::optional<ModelReading> ReadModel(const QByteArray& model, int numOptions, cups_option_t* options);

// The paper a printer reports for `media` (an option's value, null for its
// own default): the entry of that name in its "media-col-database", else
// the size the name stands for with the largest margins it supports. Its
// own default is its "media-col-default" (size and the four margins), else
// its "media-default" with the largest margins it supports. Nothing when it
// reports none.
std::optional<Paper> PaperOfPrinter(ipp_t* attributes, const char* media);

}  // namespace vplat::printsystem
