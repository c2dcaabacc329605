// A print's job: made on the destination's queue, given the painted
// document, and cancelled when the print could not finish it; what became
// of a job the window gave up on, as the print system tells it.
#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>

#include <cups/cups.h>

#include "platform/printconnection.h"

namespace vplat::printsystem {

// Where a destination's jobs go: the print system's address of the queue,
// and the resource requests about it are posted to.
struct Queue {
    QByteArray name;
    QByteArray uri;
    QByteArray resource;
};

// What a submission has done so far, shared with the window's thread: it
// tells what became of the job also when the talk is left running.
struct Progress {
    std::mutex mutex;
    Failure failure;         // why it failed, the first cause
    int job = 0;             // the job made, once its number is known
    bool jobAsked = false;   // a job was asked for (it may have been made without its number known)
    bool completed = false;  // the print system took the document whole
    // What became of a job asked for but not completed: not known yet, none
    // was made, cancelled, printed after all, or not known even after the
    // cancel (which may not have been confirmed).
    enum class Fate { Open, NoJob, Cancelled, Printed, Unknown } fate = Fate::Open;
};

// The queue of a destination.
Queue QueueOf(const cups_dest_t& dest);

// Asks the print system for a job on the queue, with the destination's
// options and a mark of this print's own (`uuid`) by which it is found
// again when the answer does not come. The job's number; naught, with the
// connection's failure, when no job was made (or its number not told).
int MakeJob(Connection& connection, const cups_dest_t& dest, const Queue& queue, const QByteArray& title,
            const QByteArray& uuid);

// Sends the document to the job as its last one, streamed after the
// request, and reads the print system's answer. False, with the
// connection's failure, when it did not take it.
bool SendDocument(Connection& connection, const Queue& queue, int job, const QByteArray& title,
                  const QByteArray& document);

// Cancels the job a submission made but could not complete, on a
// connection of its own that the window shuts when the grace after the
// talk ends: the job is found by its mark when its number is not known. A
// job the print system completed meanwhile is a job printed.
void CancelJob(Talk& talk, const Queue& queue, const QByteArray& uuid, Progress& progress);

// What a submission tells the user: nothing for a print made, else the
// cause, and that the job may still print when it was asked for and is
// not known to be cancelled.
QString SubmissionReason(const Progress& progress, const QByteArray& printer);

}  // namespace vplat::printsystem
