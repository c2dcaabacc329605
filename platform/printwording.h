// Why a step of a print failed, in the user's words: who answered (the
// print system, or a printer asked about its paper), the cause, and the
// Hungarian wording of every cause and of every status the print system or
// a printer may answer with.
#pragma once

#include <QString>

#include <utility>

#include <cups/cups.h>

namespace vplat::printsystem {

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
// A failure worded for the user, naming the user whose password the print
// system's library asks for.
QString Told(const Failure& failure, Party party);

}  // namespace vplat::printsystem
