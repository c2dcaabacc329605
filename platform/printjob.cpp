/*
 * Talks IPP with the print system to create a job, send it a PDF, and take the job back when the
 * print could not be finished. QueueOf gives the address and resource that the requests are built
 * on. MakeJob puts the print's uuid on the job and returns its number, which SendDocument needs.
 * CancelJob starts from the number kept in the shared Progress, or has FindJob look the job up by
 * its uuid, and records the outcome there under the mutex. SubmissionReason turns that outcome
 * into the user's message.
 */
#include "platform/printjob.h"

#include <cstring>

namespace vplat::printsystem {

namespace {

// The number of the job of this print that the print system holds, found
// by its mark: naught when it holds none that is not finished; nothing
// when it does not tell.
std::optional<int> FindJob(Connection& connection, const Queue& queue, const QByteArray& uuid) {
    Request request = Owned(NewRequest(IPP_OP_GET_JOBS, queue.uri.constData()));
    ippAddBoolean(request.get(), IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    // Both must be asked for by name: by default Get-Jobs returns the number but not the uuid, and
    // no job could then be matched.
    static const char* const kWanted[] = {"job-id", "job-uuid"};
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(kWanted)),
                  nullptr, kWanted);
    Connection::Answer answer = connection.exchange(request.get(), queue.resource.constData());
    // The successful statuses end at this value, so a greater one is an error. "Not found" is
    // still a definite answer, no such job, and gives 0; other errors leave the question open.
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (answer && ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_FOUND) return 0;
        return std::nullopt;
    }
    // Each job's attributes, in any order, one group after another.
    int id = 0;
    // Number and uuid may come in either order, so a group is judged only once it has ended. With
    // the uuid first and then job-id 12, the match is remembered and 12 is returned at the
    // separator.
    bool ours = false;
    for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a; a = ippNextAttribute(answer.get())) {
        const char* name = ippGetName(a);
        // An attribute without a name separates two groups. Both values are reset here, so that
        // one job's uuid is never paired with another's number.
        if (!name) {
            if (ours && id > 0) return id;
            id = 0;
            ours = false;
        } else if (std::strcmp(name, "job-id") == 0 && ippGetValueTag(a) == IPP_TAG_INTEGER) {
            id = ippGetInteger(a, 0);
        } else if (std::strcmp(name, "job-uuid") == 0) {
            ours = uuid == ippGetString(a, 0, nullptr);
        }
    }
    // No separator follows the last group, so it is judged here.
    if (ours && id > 0) return id;
    return 0;
}

// The state of a job as the print system tells it; nothing when it does
// not.
std::optional<ipp_jstate_t> JobState(Connection& connection, const Queue& queue, int job) {
    Request request = Owned(NewRequest(IPP_OP_GET_JOB_ATTRIBUTES, queue.uri.constData()));
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    Connection::Answer answer = connection.exchange(request.get(), queue.resource.constData());
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) return std::nullopt;
    ipp_attribute_t* state = ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM);
    if (!state) return std::nullopt;
    return ipp_jstate_t(ippGetInteger(state, 0));
}

}  // namespace

Queue QueueOf(const cups_dest_t& dest) {
    const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    // A printer address that can be taken apart is used as it stands, with its own path as the
    // resource. Otherwise both are built from the name: "office" gives the resource
    // "/printers/office".
    if (const std::optional<Address> address = AddressOf(uri)) return Queue{dest.name, uri, address->resource};
    return Queue{dest.name, PrinterUri(dest.name), QByteArray("/printers/") + dest.name};
}

int MakeJob(Connection& connection, const cups_dest_t& dest, const Queue& queue, const QByteArray& title,
            const QByteArray& uuid) {
    Request request = Owned(NewRequest(IPP_OP_CREATE_JOB, queue.uri.constData()));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    // Each call encodes just the options that belong to its group. The operation group has to come
    // before the job group in a request, hence this order.
    cupsEncodeOptions2(request.get(), dest.num_options, dest.options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request.get(), dest.num_options, dest.options, IPP_TAG_JOB);
    ippAddString(request.get(), IPP_TAG_JOB, IPP_TAG_URI, "job-uuid", nullptr, uuid.constData());
    Connection::Answer answer = connection.exchangeGranted(request.get(), queue.resource.constData());
    if (!answer) return 0;
    ipp_attribute_t* id = ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER);
    // Callers read 0 as "no job", so only a positive number may be returned. A granted answer
    // without one counts as a failure.
    if (!id || ippGetInteger(id, 0) <= 0) {
        connection.fail({Cause::Garbled});
        return 0;
    }
    return ippGetInteger(id, 0);
}

bool SendDocument(Connection& connection, const Queue& queue, int job, const QByteArray& title,
                  const QByteArray& document) {
    Request request = Owned(NewRequest(IPP_OP_SEND_DOCUMENT, queue.uri.constData()));
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, title.constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    // Create-Job leaves the job open for further documents; this flag closes it, so that the print
    // system does not wait for more.
    ippAddBoolean(request.get(), IPP_TAG_OPERATION, "last-document", 1);
    return connection.exchangeGranted(request.get(), queue.resource.constData(), &document) != nullptr;
}

void CancelJob(Talk& talk, const Queue& queue, const QByteArray& uuid, Progress& progress) {
    using Fate = Progress::Fate;
    // Sets the fate and, when given, the number in one locked step, so a reader holding the mutex
    // sees them together. Without a number, the one already stored stays.
    const auto decide = [&](Fate fate, int job = 0) {
        std::lock_guard lock(progress.mutex);
        progress.fate = fate;
        if (job > 0) progress.job = job;
    };
    Connection connection(talk, Party::PrintSystem, aside::Stage::Grace);
    if (!connection.open()) return decide(Fate::Unknown);
    int job;
    {
        // The number is copied out so that the mutex is not held during the exchanges below, which
        // may take long.
        std::lock_guard lock(progress.mutex);
        job = progress.job;
    }
    if (job <= 0) {
        const std::optional<int> found = FindJob(connection, queue, uuid);
        // No answer and no job are kept apart: the first leaves the user warned that something may
        // still print, the second does not.
        if (!found) return decide(Fate::Unknown);
        if (*found == 0) return decide(Fate::NoJob);
        job = *found;
    }
    Request request = Owned(NewRequest(IPP_OP_CANCEL_JOB, queue.uri.constData()));
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    Connection::Answer answer = connection.exchange(request.get(), queue.resource.constData());
    // The cancel may have taken effect although its answer was lost. The number is stored all the
    // same, so that the warning can name the job.
    if (!answer) return decide(Fate::Unknown, job);
    if (ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE) return decide(Fate::Cancelled, job);
    // Not cancelled: the job may have ended meanwhile.
    const std::optional<ipp_jstate_t> state = JobState(connection, queue, job);
    // When the state could not be read, the empty value equals none of these states and the fate
    // ends as Unknown.
    if (state == IPP_JSTATE_COMPLETED) return decide(Fate::Printed, job);
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) return decide(Fate::Cancelled, job);
    decide(Fate::Unknown, job);
}

// Takes no lock itself: the caller must hold the mutex or know that no other thread still writes
// to the progress.
QString SubmissionReason(const Progress& progress, const QByteArray& printer) {
    using Fate = Progress::Fate;
    if (progress.completed || progress.fate == Fate::Printed) return {};
    const QString reason = Told(progress.failure, Party::PrintSystem);
    // The cause alone is enough when no job was asked for, or when it is known that none was made
    // or that it was cancelled.
    if (!progress.jobAsked || (progress.fate != Fate::Open && progress.fate != Fate::Unknown)) return reason;
    if (progress.job > 0)
        return reason + QStringLiteral("; a(z) %1. számú nyomtatási feladat a(z) %2 nyomtatón még kinyomtatódhat, "
                                       "ezért újranyomtatás előtt nézze meg a nyomtatási sort")
                            .arg(progress.job)
                            .arg(QString::fromUtf8(printer));
    return reason + QStringLiteral("; a(z) %1 nyomtatón létrejöhetett egy nyomtatási feladat, amely még "
                                   "kinyomtatódhat, ezért újranyomtatás előtt nézze meg a nyomtatási sort")
                        .arg(QString::fromUtf8(printer));
}

}  // namespace vplat::printsystem
