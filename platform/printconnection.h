// A print's connection to the print system, or to a printer, with its
// sign-in: no wait on it lasts longer than the patience, every answer read
// is bounded in size, and a party that asks for a password gets it from the
// user, in a window (see password.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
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
// Why a party that asked for a sign-in still refuses: the password the
// user gave in this print was refused, or, none given, it asks for a way
// (one of `ways`) that this program cannot give.
Failure SignInRefused(Talk& talk, const QStringList& ways);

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
// wait lasts longer than the patience: the party is silent when no byte of
// it came for the patience since the request went out or since its last
// byte. The window's thread shuts it when it stops waiting for the talk
// (or, for the connection that tidies up, when the grace after that ends),
// through a handle of the connection's own on its socket, never through a
// socket number the library may have closed meanwhile. Its requests never
// reconnect or retry by themselves: each is sent once on a connection made
// for it or left clean by the one before (again after the party asked for
// a sign-in), carrying the sign-in the party took before in this print,
// and each answer is read only to its bound.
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
    // Whether the party may have acted on the last exchange's request: it
    // went out, in part at least, and no answer read says that the party
    // did not act on it (a sign-in asked for, an error status).
    bool mayHaveActed() const { return acted_; }
    const Failure& failure() const { return failure_; }
    // The party's address as the user knows it: the print system's server,
    // a printer's host (with its port when it is not the usual one).
    QString address() const;

    // Makes the connection ready for a request: reconnects when the last
    // request left it unclean. False, with the failure, when the window no
    // longer waits for the talk or no connection can be made.
    bool ready();

    // Calls the print system's library on the ready connection, for a call
    // that sends its own request and reads the answer itself (`call` gets
    // the library's end of the connection): the password it asks for is
    // the print's, and the time the user takes over one is no answer time.
    // The HTTP status of the library's last answer.
    http_status_t callLibrary(const std::function<void(http_t*)>& call);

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

    // The sign-in was given: the library sends the request again at once.
    void signedIn() { stepBegins(); }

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
    // The sign-in the party took with the answer just read: kept for the
    // print's later connections to it.
    void keepSignIn();
    QByteArray signInKey() const;

    // A step begins: a request goes out (or a piece of it), or a piece of
    // the answer came. The party's silence is counted from here.
    void stepBegins();
    void setWait(std::chrono::milliseconds wait);
    static int Silence(http_t*, void* self);

    Talk& talk_;
    Party party_;
    aside::Stage stage_;
    QByteArray host_;
    int port_ = 0;
    http_encryption_t encryption_ = HTTP_ENCRYPTION_IF_REQUESTED;
    std::unique_ptr<Link> link_;
    bool clean_ = false;    // the last answer was read whole: the next request may follow
    bool acted_ = false;    // see mayHaveActed
    bool chunked_ = false;  // the request's body goes in chunks
    bool silent_ = false;
    int connectError_ = 0;
    Failure failure_;
    // The party's silence: when the step began, and whether it is a call of
    // the library (which first waits for "100 Continue" on its own); when
    // the silence began as the waits so far tell it, when the library last
    // asked about it, the wait it has now, and what it had taken then.
    aside::Clock::time_point stepBegan_;
    bool libraryStep_ = false;
    bool firstWait_ = true;
    aside::Clock::time_point silentSince_;
    aside::Clock::time_point lastAsked_;
    std::chrono::milliseconds wait_{0};
    // What the library has taken of the party's answer so far, as far as it
    // tells: any byte of an answer changes it, but for a line of a field it
    // does not keep.
    struct Heard {
        http_state_t state = HTTP_STATE_WAITING;
        http_status_t status = HTTP_STATUS_CONTINUE;
        size_t buffered = 0;
        size_t remaining = 0;
        size_t fields = 0;
        bool operator==(const Heard&) const = default;
    };
    static Heard HeardOn(http_t* http);
    Heard heard_;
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
