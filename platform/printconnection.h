// A print's connection to the print system, or to a printer, with its
// sign-in: no wait on it lasts longer than the patience, every answer read
// is bounded in size, and a party that asks for a password gets it from the
// user, in a window (see password.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <cups/cups.h>

#include "platform/aside.h"
#include "platform/printtalk.h"
#include "platform/printwording.h"

namespace vplat::printsystem {

// The ways of signing in (by their names, "Basic", "Negotiate") that the
// "WWW-Authenticate" field of an answer offers.
QStringList SignInWays(const QByteArray& field);
// The ways of signing in a party asks for, as a message names them: "?"
// when it names none.
QString WaysNamed(const QStringList& ways);

// A request of the print system's protocol with the attributes every
// request of a print carries.
ipp_t* NewRequest(ipp_op_t operation, const char* printerUri);
using Request = std::unique_ptr<ipp_t, decltype(&ippDelete)>;
Request Owned(ipp_t* request);

// The print system's address of the printer (or class) of this name.
QByteArray PrinterUri(const QByteArray& name);

// The parts of an address ("ipps://host:port/resource") that a request to
// it needs, its scheme in small letters; nothing for none, or one that
// cannot be read.
struct Address {
    QByteArray scheme, host, resource;
    int port = 0;
};
std::optional<Address> AddressOf(const char* uri);

// A connection of a talk to the print system, or to a printer, on which no
// wait lasts longer than the patience; the window's thread shuts it when it
// stops waiting for the talk (or, for the connection that tidies up, when
// the grace after that ends). Its requests never reconnect or retry by
// themselves: each is sent once on a connection made for it or left clean
// by the one before (again after the party asked for a sign-in), and each
// answer is read only to its bound.
class Connection {
public:
    Connection(Talk& talk, Party party, aside::Stage stage = aside::Stage::Work);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects to the print system (the server the library's settings
    // name), or to a printer; false, with the failure, when it cannot.
    bool open();
    bool open(const QByteArray& host, int port, http_encryption_t encryption);
    void close();

    // Notes how long an answer took: the slowest answer of the print so far
    // tells whether a job can still be finished in time.
    void noteAnswerTime(aside::Clock::duration took);

    Party party() const { return party_; }
    // Whether the window stopped waiting for the talk this connection is
    // shut with: no further step of it starts. The connection that tidies
    // up goes on until the grace ends.
    bool stopped() const { return stage_ == aside::Stage::Work && talk_.watch.abandoned(); }
    // Whether the last step got no answer within the patience.
    bool silent() const { return silent_; }
    // Whether the last exchange's request went out, in part at least: the
    // party may have acted on it.
    bool requestSent() const { return sent_; }
    const Failure& failure() const { return failure_; }
    // The party's address as the user knows it: the print system's server,
    // a printer's host (with its port when it is not the usual one).
    QString address() const;

    // Makes the connection ready for a request: reconnects when the last
    // request left it unclean. False, with the failure, when the window no
    // longer waits for the talk or no connection can be made.
    bool ready();

    // The connection for a call of the print system's library, which reads
    // the answer itself; `clean` tells afterwards how it left it.
    http_t* http() const;
    void leftBy(bool clean);

    // Sends an IPP request to `resource` and reads the answer: `document`
    // follows the request, when given. When the party asks for a sign-in,
    // signs in and sends it again. The answer, whatever its status; nothing,
    // with the failure, when none came or it cannot be read.
    using Answer = Request;
    Answer exchange(ipp_t* request, const char* resource, const QByteArray* document = nullptr);
    // As exchange, for a request the party must grant: an answer with an
    // error status fails the step as well, and is not returned.
    Answer exchangeGranted(ipp_t* request, const char* resource, const QByteArray* document = nullptr);

    // Fetches a file (the printer's model) into `bytes`, at most `bound`
    // bytes: Fetched, Missing (the party has none), TooLarge (the download
    // stopped at the bound) or Failed (with the failure).
    enum class Fetch { Fetched, Missing, TooLarge, Failed };
    Fetch fetch(const char* resource, QByteArray* bytes, qsizetype bound);

    // Fails the current step for this cause (the first cause given counts);
    // returns false.
    bool fail(Failure failure);
    // Why a read or a write on the connection failed, or why it could not
    // be made: the window stopped waiting, the party stayed silent for the
    // patience, could not be reached, or the connection went.
    Failure transport() const;

private:
    struct Link;

    bool connect();
    bool startRequest(http_state_t method, const char* resource, size_t length);
    bool writeIpp(ipp_t* request);
    bool stream(const QByteArray& document);
    bool endRequest();
    http_status_t awaitStatus();
    Answer readAnswer();
    bool signIn(const char* method, const char* resource);
    static int Silence(http_t*, void* self);

    Talk& talk_;
    Party party_;
    aside::Stage stage_;
    QByteArray host_;
    int port_ = 0;
    http_encryption_t encryption_ = HTTP_ENCRYPTION_IF_REQUESTED;
    std::unique_ptr<Link> link_;
    QByteArray authString_;  // the sign-in, kept from one connection to the next
    bool clean_ = false;     // the last answer was read whole: the next request may follow
    bool sent_ = false;
    bool chunked_ = false;  // the request's body goes in chunks
    bool silent_ = false;
    aside::Clock::time_point quietSince_;  // the last step sent, or the connection begun
    int connectError_ = 0;
    Failure failure_;
};

// A talk's hold on this thread's library: the password callback set for
// the talk, and removed at its end.
class TalkScope {
public:
    explicit TalkScope(Talk& talk);
    ~TalkScope();
    TalkScope(const TalkScope&) = delete;
    TalkScope& operator=(const TalkScope&) = delete;
};

}  // namespace vplat::printsystem
