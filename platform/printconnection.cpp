#include "platform/printconnection.h"

#include <QApplication>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "common/filesizes.h"
#include "platform/password.h"

namespace vplat::printsystem {

using aside::Clock;

namespace {

// Whether one of these ways takes a password (Basic, Digest).
bool TakesPassword(const QStringList& ways) {
    return ways.contains(QLatin1String("Basic"), Qt::CaseInsensitive) ||
           ways.contains(QLatin1String("Digest"), Qt::CaseInsensitive);
}

// Whether this program can sign in one of these ways: with a password
// (Basic, Digest), as the local user (Local, PeerCred, on this machine), or
// with the user's Kerberos ticket (Negotiate, to another machine; the
// library tells whether there is a ticket).
bool CanSignIn(const QStringList& ways, bool local) {
    if (TakesPassword(ways)) return true;
    for (const QString& way : ways) {
        if (local && (way.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0 ||
                      way.compare(QLatin1String("PeerCred"), Qt::CaseInsensitive) == 0))
            return true;
        if (!local && way.compare(QLatin1String("Negotiate"), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

// The first word of each of the field's comma-separated parts that is a
// name (no parameter, nothing but the letters of a name), commas within
// quotes not counted; each name once, the first eight.
QStringList SignInWays(const QByteArray& field) {
    constexpr qsizetype kMostWays = 8;
    QStringList ways;
    QByteArray part;
    bool quoted = false;
    const auto isName = [](const QByteArray& word) {
        return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
        });
    };
    const auto take = [&] {
        const QByteArray trimmed = part.trimmed();
        const qsizetype end = trimmed.indexOf(' ');
        const QByteArray word = end < 0 ? trimmed : trimmed.left(end);
        const QString way = QString::fromLatin1(word);
        if (isName(word) && ways.size() < kMostWays && !ways.contains(way, Qt::CaseInsensitive)) ways << way;
        part.clear();
    };
    for (const char c : field) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted)
            take();
        else
            part += c;
    }
    take();
    return ways;
}

QString WaysNamed(const QStringList& ways) {
    return ways.isEmpty() ? QStringLiteral("?") : ways.join(QStringLiteral(", "));
}

Failure SignInRefused(Talk& talk, const QStringList& ways) {
    std::lock_guard lock(talk.run->mutex);
    if (talk.run->signIn.given) return {Cause::PasswordRefused};
    return {Cause::CannotSignIn, 0, WaysNamed(ways)};
}

ipp_t* NewRequest(ipp_op_t operation, const char* printerUri) {
    ipp_t* request = ippNewRequest(operation);
    if (printerUri) ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}
Request Owned(ipp_t* request) { return Request(request, ippDelete); }

QByteArray PrinterUri(const QByteArray& name) {
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.constData());
    return uri;
}

std::optional<Address> AddressOf(const char* uri) {
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (!uri || !*uri ||
        httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                        resource, sizeof resource) < HTTP_URI_STATUS_OK)
        return std::nullopt;
    return Address{QByteArray(scheme).toLower(), host, resource, port};
}

namespace {

// How long the print system's library waits, at each request of its own,
// for the party's "100 Continue" before it sends the rest and waits for the
// answer: part of the party's silence when no byte came meanwhile.
constexpr std::chrono::milliseconds kContinueWait{1000};
// How much later than its wait the library may ask about the silence, the
// thread being late to run, for the wait to count as one with the waits
// before it: a later question means that bytes came in between.
constexpr std::chrono::milliseconds kLateAsking{50};

// Whether the library, its request sent, has no line of an answer yet but
// for a "100 Continue", which is none.
bool NoAnswerBegun(http_t* http) {
    return httpGetState(http) == HTTP_STATE_POST_SEND && httpGetStatus(http) == HTTP_STATUS_CONTINUE &&
           httpGetReady(http) == 0;
}

// The identity of the socket a descriptor stands for, whatever its number.
std::optional<std::pair<dev_t, ino_t>> SocketOf(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

}  // namespace

// A connection made: the library's end of it, a handle of our own on the
// socket it uses (a descriptor of that socket which no one but this object
// closes), and the window's hold on it, which shuts the socket through the
// handle from the window's thread. The library may close its socket and
// open another in its own calls (after a sign-in, or an answer that closes
// the connection): the handle follows it from the talk's thread, never
// from the window's, so the window never shuts a socket number that the
// library let go and another part of the program took.
struct Connection::Link {
    http_t* http = nullptr;
    std::mutex mutex;
    int handle = -1;
    aside::Shutter shutter;

    ~Link() {
        shutter = aside::Shutter();
        if (handle >= 0) ::close(handle);
        if (http) httpClose(http);
    }
    // On the window's thread.
    void shut() {
        std::lock_guard lock(mutex);
        if (handle >= 0) ::shutdown(handle, SHUT_RDWR);
    }
    // On the talk's thread: takes a handle on the socket the library uses
    // now, when it is another than the one held.
    void follow() {
        const int fd = httpGetFd(http);
        const auto socket = SocketOf(fd);
        if (socket && socket == SocketOf(handle)) return;
        const int taken = socket ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
        std::lock_guard lock(mutex);
        if (handle >= 0) ::close(handle);
        handle = taken;
    }
};

Connection::Connection(Talk& talk, Party party, aside::Stage stage) : talk_(talk), party_(party), stage_(stage) {}

Connection::~Connection() { close(); }

bool Connection::open() { return open(cupsServer(), ippPort(), cupsEncryption()); }

bool Connection::open(const QByteArray& host, int port, http_encryption_t encryption) {
    host_ = host;
    port_ = port;
    encryption_ = encryption;
    return ready();
}

void Connection::close() { link_.reset(); }

void Connection::noteAnswerTime(Clock::duration took) {
    std::lock_guard lock(talk_.run->mutex);
    talk_.run->slowest = std::max(talk_.run->slowest, took);
}

QString Connection::address() const {
    if (party_ == Party::PrintSystem || port_ == 631 || host_.startsWith('/')) return QString::fromUtf8(host_);
    return QStringLiteral("%1:%2").arg(QString::fromUtf8(host_)).arg(port_);
}

bool Connection::ready() {
    failure_ = {};
    silent_ = false;
    if (stopped()) return fail(transport());
    if (link_ && clean_) return true;
    close();
    return connect();
}

http_status_t Connection::callLibrary(const std::function<void(http_t*)>& call) {
    talk_.signingIn = this;
    talk_.signInFailure = Cause::None;
    talk_.offeredKept = false;
    libraryStep_ = true;
    stepBegins();
    // The time the user takes over a password the call asks for is no time
    // of the party's.
    const Clock::time_point began = Clock::now();
    const Clock::duration overQuestions = talk_.watch.asked();
    call(link_->http);
    noteAnswerTime(Clock::now() - began - (talk_.watch.asked() - overQuestions));
    talk_.signingIn = nullptr;
    libraryStep_ = false;
    link_->follow();
    const http_status_t status = httpGetStatus(link_->http);
    clean_ = status == HTTP_STATUS_OK && httpGetFd(link_->http) >= 0;
    if (status == HTTP_STATUS_OK) keepSignIn();
    return status;
}

Connection::Answer Connection::exchange(ipp_t* request, const char* resource, const QByteArray* document) {
    acted_ = false;
    talk_.offeredKept = false;
    for (;;) {
        if (!ready()) return {nullptr, ippDelete};
        const Clock::time_point sent = Clock::now();
        if (!startRequest(HTTP_STATE_POST, resource, document ? 0 : ippLength(request))) return {nullptr, ippDelete};
        acted_ = true;
        if (!writeIpp(request) || (document && !stream(*document)) || !endRequest()) return {nullptr, ippDelete};
        const http_status_t status = awaitStatus();
        if (status == HTTP_STATUS_ERROR) return {nullptr, ippDelete};
        noteAnswerTime(Clock::now() - sent);
        if (status == HTTP_STATUS_UNAUTHORIZED) {
            // Refused until signed in: nothing was done.
            acted_ = false;
            if (!signIn("POST", resource)) return {nullptr, ippDelete};
            continue;
        }
        if (status != HTTP_STATUS_OK) {
            acted_ = false;
            fail({Cause::HttpStatus, int(status)});
            return {nullptr, ippDelete};
        }
        keepSignIn();
        return readAnswer();
    }
}

Connection::Answer Connection::exchangeGranted(ipp_t* request, const char* resource, const QByteArray* document) {
    Answer answer = exchange(request, resource, document);
    if (answer) {
        if (Failure failed = FailureOfAnswer(answer.get())) {
            acted_ = false;
            fail(std::move(failed));
            return {nullptr, ippDelete};
        }
    }
    return answer;
}

Connection::Fetch Connection::fetch(const char* resource, QByteArray* bytes, qsizetype bound) {
    talk_.offeredKept = false;
    for (;;) {
        if (!ready()) return Fetch::Failed;
        const Clock::time_point sent = Clock::now();
        if (!startRequest(HTTP_STATE_GET, resource, 0) || !endRequest()) return Fetch::Failed;
        const http_status_t status = awaitStatus();
        if (status == HTTP_STATUS_ERROR) return Fetch::Failed;
        noteAnswerTime(Clock::now() - sent);
        if (status == HTTP_STATUS_UNAUTHORIZED) {
            if (!signIn("GET", resource)) return Fetch::Failed;
            continue;
        }
        if (status == HTTP_STATUS_NOT_FOUND) {
            clean_ = false;
            return Fetch::Missing;
        }
        if (status != HTTP_STATUS_OK) {
            fail({Cause::HttpStatus, int(status)});
            return Fetch::Failed;
        }
        keepSignIn();
        // A file declared larger than the bound is not read at all.
        if (httpGetLength2(link_->http) > bound) {
            close();
            return Fetch::TooLarge;
        }
        bytes->clear();
        char buffer[65536];
        for (;;) {
            const ssize_t n = httpRead2(link_->http, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0) return fail(transport()), Fetch::Failed;
            stepBegins();
            if (bytes->size() + n > bound) {
                bytes->clear();
                close();
                return Fetch::TooLarge;
            }
            bytes->append(buffer, n);
        }
        clean_ = false;
        return Fetch::Fetched;
    }
}

bool Connection::fail(Failure failure) {
    if (!failure_) failure_ = std::move(failure);
    return false;
}

Failure Connection::transport() const {
    if (stopped())
        return {talk_.watch.overgrown() ? Cause::TooLarge : Cause::Late};
    if (silent_) return {Cause::Silent};
    const int error = link_ ? httpError(link_->http) : connectError_;
    if (error == ETIMEDOUT || error == EAGAIN || error == EWOULDBLOCK) return {Cause::Silent};
    if (!link_ || error == ECONNREFUSED || error == ENOENT || error == EHOSTUNREACH || error == ENETUNREACH ||
        error == EADDRNOTAVAIL)
        return {Cause::Unreachable};
    return {Cause::Lost};
}

// Connects, within the patience and the time the talk has; the window
// shuts the connection once it is made.
bool Connection::connect() {
    const std::chrono::milliseconds patience = talk_.run->patience;
    auto link = std::make_unique<Link>();
    // Made first without connecting, so that its waits are bounded from
    // the first byte on (a printer's encryption is set up as it
    // connects).
    link->http = httpConnect2(host_.constData(), port_, nullptr, AF_UNSPEC, encryption_, 1, 0, nullptr);
    if (!link->http) {
        connectError_ = errno ? errno : ENOENT;
        return fail({Cause::Unreachable});
    }
    {
        std::lock_guard lock(talk_.run->mutex);
        const auto taken = talk_.run->signIn.taken.find(signInKey());
        if (taken != talk_.run->signIn.taken.end()) {
            const QByteArray& auth = taken->second;
            const qsizetype blank = auth.indexOf(' ');
            httpSetAuthString(link->http, auth.left(blank).constData(),
                              blank < 0 ? nullptr : auth.mid(blank + 1).constData());
        }
    }
    Link* held = link.get();
    link->shutter = talk_.watch.shutWhen(stage_, [held] { held->shut(); });
    link_ = std::move(link);
    wait_ = {};
    stepBegins();
    // The connecting takes no longer than the patience, nor than the time
    // the talk has left: the window shuts nothing before the socket is
    // made.
    std::chrono::milliseconds time = patience;
    if (stage_ == aside::Stage::Work)
        time = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(talk_.watch.deadline() - Clock::now()),
                          std::chrono::milliseconds(1), patience);
    if (httpReconnect2(link_->http, int(time.count()), nullptr) != 0) {
        // Not connected: a connection that went is one never made.
        const Failure failed = transport();
        connectError_ = httpError(link_->http);
        link_.reset();
        return fail(failed.cause == Cause::Lost ? Failure{Cause::Unreachable} : failed);
    }
    link_->follow();
    clean_ = true;
    return true;
}

// Sends the head of a request (with the sign-in given so far): `length`
// bytes follow, or chunks when naught.
bool Connection::startRequest(http_state_t method, const char* resource, size_t length) {
    http_t* http = link_->http;
    clean_ = false;
    httpClearFields(http);
    if (method == HTTP_STATE_POST) httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    if (const char* auth = httpGetAuthString(http)) httpSetField(http, HTTP_FIELD_AUTHORIZATION, auth);
    if (method == HTTP_STATE_POST) httpSetLength(http, length);
    chunked_ = method == HTTP_STATE_POST && length == 0;
    stepBegins();
    const int sent = method == HTTP_STATE_POST ? httpPost(http, resource) : httpGet(http, resource);
    if (sent != 0) return fail(transport());
    return true;
}

bool Connection::writeIpp(ipp_t* request) {
    ippSetState(request, IPP_STATE_IDLE);
    for (;;) {
        const ipp_state_t state = ippWrite(link_->http, request);
        if (state == IPP_STATE_DATA) return true;
        if (state == IPP_STATE_ERROR) return fail(transport());
    }
}

// Streams a document after the request, in pieces.
bool Connection::stream(const QByteArray& document) {
    constexpr qsizetype kPiece = 64 * 1024;
    for (qsizetype at = 0; at < document.size(); at += kPiece) {
        if (stopped()) return fail(transport());
        if (httpWrite2(link_->http, document.constData() + at, size_t(std::min(kPiece, document.size() - at))) < 0)
            return fail(transport());
        stepBegins();
    }
    return true;
}

// Ends the request: its last chunk, and whatever is still held back. The
// answer is waited for from here.
bool Connection::endRequest() {
    if (chunked_ && httpWrite2(link_->http, "", 0) < 0) return fail(transport());
    if (httpFlushWrite(link_->http) < 0) return fail(transport());
    stepBegins();
    return true;
}

// Reads the status of the answer and its fields, a line at a time;
// HTTP_STATUS_ERROR, with the failure, when none came.
http_status_t Connection::awaitStatus() {
    http_status_t status;
    while ((status = httpUpdate(link_->http)) == HTTP_STATUS_CONTINUE) stepBegins();
    if (status == HTTP_STATUS_ERROR || stopped()) {
        fail(transport());
        return HTTP_STATUS_ERROR;
    }
    stepBegins();
    return status;
}

// Reads an IPP answer after its status, to its bound.
Connection::Answer Connection::readAnswer() {
    http_t* http = link_->http;
    const QByteArray type = QByteArray(httpGetField(http, HTTP_FIELD_CONTENT_TYPE)).trimmed().toLower();
    if (!type.startsWith("application/ipp")) {
        // The type as the party names it, if it is the name of a type.
        QByteArray kind = type.split(';').first().trimmed().left(60);
        if (!std::all_of(kind.begin(), kind.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c != 0 && std::strchr("/+.-_", c));
            }))
            kind.clear();
        fail({Cause::NotIpp, 0,
              kind == "text/html" || kind == "application/xhtml+xml"
                  ? QStringLiteral("weblapot küldött")
                  : kind.isEmpty() ? QStringLiteral("ismeretlen típusú adatot küldött")
                                   : QStringLiteral("\u201E%1\u201D típusú adatot küldött").arg(QString::fromLatin1(kind))});
        return {nullptr, ippDelete};
    }
    struct Reading {
        Connection* connection;
        http_t* http;
        qsizetype left;
        bool over = false;
        bool ended = false;  // the connection ended or failed amid the answer
    } reading{this, http, filesize::kPrintAnswer};
    const ipp_iocb_t read = [](void* context, ipp_uchar_t* buffer, size_t bytes) -> ssize_t {
        Reading* r = static_cast<Reading*>(context);
        if (r->left <= 0) {
            r->over = true;
            return -1;
        }
        const ssize_t n = httpRead2(r->http, reinterpret_cast<char*>(buffer), std::min(bytes, size_t(r->left)));
        if (n <= 0) {
            r->ended = true;
            return -1;
        }
        r->left -= n;
        r->connection->stepBegins();
        return n;
    };
    Answer answer(ippNew(), ippDelete);
    for (;;) {
        const ipp_state_t state = ippReadIO(&reading, read, 1, nullptr, answer.get());
        if (state == IPP_STATE_DATA) break;
        if (state == IPP_STATE_ERROR) {
            if (reading.over)
                fail({Cause::TooLarge});
            else if (reading.ended && (httpError(http) != 0 || silent_ || stopped()))
                fail(transport());
            else
                fail({Cause::Garbled});
            return {nullptr, ippDelete};
        }
    }
    clean_ = httpGetReady(http) == 0 && httpGetRemaining(http) == 0 &&
             QByteArray(httpGetField(http, HTTP_FIELD_CONNECTION)).toLower() != "close" && httpGetFd(http) >= 0;
    return answer;
}

// The party asked for a sign-in ("401 Unauthorized"): signs in the way
// it asks, if this program can, the user's password asked in a window.
// False, with the failure, when it cannot be done.
bool Connection::signIn(const char* method, const char* resource) {
    http_t* http = link_->http;
    const QStringList ways = SignInWays(httpGetField(http, HTTP_FIELD_WWW_AUTHENTICATE));
    const bool local = host_.startsWith('/') || httpAddrLocalhost(httpGetAddress(http));
    clean_ = false;
    if (!CanSignIn(ways, local))
        return fail({Cause::CannotSignIn, 0, WaysNamed(ways)});
    talk_.signingIn = this;
    talk_.signInFailure = Cause::None;
    const int signedIn = cupsDoAuthentication(http, method, resource);
    talk_.signingIn = nullptr;
    if (signedIn == 0) return true;
    if (stopped()) return fail(transport());
    if (talk_.signInFailure != Cause::None) return fail({talk_.signInFailure, 0, talk_.signInDetail});
    return fail(SignInRefused(talk_, ways));
}

QByteArray Connection::signInKey() const { return host_ + ':' + QByteArray::number(port_); }

void Connection::keepSignIn() {
    const char* auth = httpGetAuthString(link_->http);
    if (!auth || !*auth) return;
    std::lock_guard lock(talk_.run->mutex);
    talk_.run->signIn.taken[signInKey()] = auth;
}

void Connection::stepBegins() {
    const Clock::time_point now = Clock::now();
    stepBegan_ = now;
    silentSince_ = now;
    lastAsked_ = now;
    firstWait_ = true;
    const std::chrono::milliseconds patience = talk_.run->patience;
    // A call of the library first waits for "100 Continue" on its own: the
    // wait that follows is cut by as much. The library also waits so long
    // between the pieces of an answer's body (without asking): the wait is
    // never cut to less than half the patience.
    setWait(libraryStep_ ? std::max(patience - kContinueWait, patience / 2) : patience);
}

void Connection::setWait(std::chrono::milliseconds wait) {
    if (!link_ || wait == wait_) return;
    wait_ = wait;
    httpSetTimeout(link_->http, double(wait.count()) / 1000.0, &Connection::Silence, this);
}

Connection::Heard Connection::HeardOn(http_t* http) {
    size_t fields = 0;
    for (int f = 0; f < HTTP_FIELD_MAX; ++f)
        if (const char* value = httpGetField(http, http_field_t(f))) fields = fields * 31 + std::strlen(value) + 1;
    return {httpGetState(http), httpGetStatus(http), httpGetReady(http), httpGetRemaining(http), fields};
}

// The library waited its whole wait without a byte (or woke without one:
// an encrypted record that holds no data, such as a session ticket after
// the handshake), and asks whether to wait on. The party is silent once no
// byte came for the patience: since the step began, or since the last byte
// that came. A wait after which the library took bytes, or which began
// later than the last one ended, began with a byte; one woken early goes on
// with the silence as it was. The next wait is what is left of the
// patience. Once the window stopped waiting for the talk, no wait goes on.
int Connection::Silence(http_t* http, void* self) {
    Connection* c = static_cast<Connection*>(self);
    if (c->stopped()) return 0;
    c->link_->follow();
    const Clock::time_point now = Clock::now();
    const Clock::duration sinceAsked = now - c->lastAsked_;
    const Heard heard = HeardOn(http);
    if (sinceAsked >= c->wait_) {
        const Clock::time_point waitBegan = now - c->wait_;
        if (c->firstWait_) {
            // Before the first wait of a library call, the library waited
            // for "100 Continue": when that passed without an answer too,
            // the silence began with the step.
            if (!(c->libraryStep_ && NoAnswerBegun(http))) c->silentSince_ = waitBegan;
        } else if (heard != c->heard_ || sinceAsked > c->wait_ + kLateAsking) {
            c->silentSince_ = waitBegan;
        }
    }
    c->heard_ = heard;
    c->firstWait_ = false;
    const auto silence = std::chrono::duration_cast<std::chrono::milliseconds>(now - c->silentSince_);
    const std::chrono::milliseconds patience = c->talk_.run->patience;
    if (silence >= patience) {
        c->silent_ = true;
        return 0;
    }
    c->setWait(patience - silence);
    c->lastAsked_ = Clock::now();
    return 1;
}

namespace {

// The print system's library asks for a password: for a request its own
// call sent (the look-up of the default printer), or for one of ours that
// the party answered "401 Unauthorized". The password the user gave before
// in this print is offered first, once a request, also after the window
// stopped waiting (a job is cancelled with it); then, while the window
// waits, the user is asked in a window, at most three times a print. Never
// on a terminal, and never for a way of signing in that takes no password.
const char* PasswordWanted(const char* /*prompt*/, http_t* http, const char* /*method*/, const char* /*resource*/,
                           void* data) {
    Talk* talk = static_cast<Talk*>(data);
    const QStringList ways = SignInWays(httpGetField(http, HTTP_FIELD_WWW_AUTHENTICATE));
    if (!TakesPassword(ways)) {
        talk->signInFailure = Cause::CannotSignIn;
        talk->signInDetail = WaysNamed(ways);
        return nullptr;
    }
    Connection* asking = talk->signingIn;
    // The library sends the request again at once with what is handed back.
    const auto hand = [&](const QByteArray& password) {
        talk->answer = password;
        if (asking) asking->signedIn();
        return talk->answer.constData();
    };
    SignIn& signIn = talk->run->signIn;
    {
        std::lock_guard lock(talk->run->mutex);
        if (signIn.given && !talk->offeredKept) {
            talk->offeredKept = true;
            return hand(signIn.password);
        }
        if (talk->watch.abandoned() || signIn.windows >= kMostPasswordWindows) {
            talk->signInFailure = signIn.given ? Cause::PasswordRefused : Cause::NoPassword;
            return nullptr;
        }
        ++signIn.windows;
    }
    const bool printer = asking && asking->party() == Party::Printer;
    const QString address = asking ? asking->address() : QString::fromUtf8(cupsServer());
    const QString user = QString::fromUtf8(cupsUser());
    std::optional<QString> given;
    const bool asked = talk->watch.ask([&] {
        given = AskPassword(address, user, QApplication::activeWindow(),
                            printer ? PasswordAsker::Printer : PasswordAsker::PrintSystem);
    });
    if (!asked || !given) {
        // Not asked (no window waits for the talk), cancelled, or answered
        // as the program ends: no password.
        talk->signInFailure = Cause::NoPassword;
        return nullptr;
    }
    {
        std::lock_guard lock(talk->run->mutex);
        signIn.password = given->toUtf8();
        signIn.given = true;
    }
    talk->offeredKept = true;
    return hand(given->toUtf8());
}

}  // namespace

TalkScope::TalkScope(Talk& talk) { cupsSetPasswordCB2(&PasswordWanted, &talk); }

TalkScope::~TalkScope() { cupsSetPasswordCB2(nullptr, nullptr); }

}  // namespace vplat::printsystem
