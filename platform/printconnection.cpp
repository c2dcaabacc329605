#include "platform/printconnection.h"

#include <QApplication>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// A request of the print system's protocol with the attributes every
// request of a print carries.
ipp_t* NewRequest(ipp_op_t operation, const char* printerUri) {
    ipp_t* request = ippNewRequest(operation);
    if (printerUri) ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}
using Request = std::unique_ptr<ipp_t, decltype(&ippDelete)>;
Request Owned(ipp_t* request) { return Request(request, ippDelete); }

// The print system's address of the printer (or class) of this name.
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

// A connection made: the library's end of it, and the window's hold on
// it, which shuts its socket (or stops its connecting) from the
// window's thread. The hold goes before the library closes the socket.
struct Connection::Link {
    http_t* http = nullptr;
    int cancel = 0;
    aside::Shutter shutter;
    ~Link() {
        shutter = aside::Shutter();
        if (http) httpClose(http);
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

void Connection::close() {
    if (!link_) return;
    if (const char* auth = httpGetAuthString(link_->http)) authString_ = auth;
    link_.reset();
}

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
    quietSince_ = Clock::now();
    if (link_ && clean_) return true;
    close();
    return connect();
}

Connection::Answer Connection::exchange(ipp_t* request, const char* resource, const QByteArray* document) {
    sent_ = false;
    for (;;) {
        if (!ready()) return {nullptr, ippDelete};
        const Clock::time_point sent = Clock::now();
        if (!startRequest(HTTP_STATE_POST, resource, document ? 0 : ippLength(request))) return {nullptr, ippDelete};
        sent_ = true;
        if (!writeIpp(request) || (document && !stream(*document)) || !endRequest()) return {nullptr, ippDelete};
        const http_status_t status = awaitStatus();
        if (status == HTTP_STATUS_ERROR) return {nullptr, ippDelete};
        noteAnswerTime(Clock::now() - sent);
        if (status == HTTP_STATUS_UNAUTHORIZED) {
            if (!signIn("POST", resource)) return {nullptr, ippDelete};
            continue;
        }
        if (status != HTTP_STATUS_OK) {
            fail({Cause::HttpStatus, int(status)});
            return {nullptr, ippDelete};
        }
        return readAnswer();
    }
}

Connection::Answer Connection::exchangeGranted(ipp_t* request, const char* resource, const QByteArray* document) {
    Answer answer = exchange(request, resource, document);
    if (answer) {
        if (Failure failed = FailureOfAnswer(answer.get())) {
            fail(std::move(failed));
            return {nullptr, ippDelete};
        }
    }
    return answer;
}

Connection::Fetch Connection::fetch(const char* resource, QByteArray* bytes, qsizetype bound) {
    for (;;) {
        if (!ready()) return Fetch::Failed;
        const Clock::time_point sent = Clock::now();
        if (!startRequest(HTTP_STATE_GET, resource, 0)) return Fetch::Failed;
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

// Connects, within the patience; the window can stop it meanwhile.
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
    httpSetTimeout(link->http, double(patience.count()) / 1000.0, &Connection::Silence, this);
    if (!authString_.isEmpty()) {
        const qsizetype blank = authString_.indexOf(' ');
        httpSetAuthString(link->http, authString_.left(blank).constData(),
                          blank < 0 ? nullptr : authString_.mid(blank + 1).constData());
    }
    Link* held = link.get();
    link->shutter = talk_.watch.shutWhen(stage_, [held] {
        held->cancel = 1;
        const int fd = httpGetFd(held->http);
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    });
    link_ = std::move(link);
    quietSince_ = Clock::now();
    if (httpReconnect2(link_->http, int(patience.count()), &link_->cancel) != 0) {
        // Not connected: a connection that went is one never made.
        const Failure failed = transport();
        connectError_ = httpError(link_->http);
        link_.reset();
        return fail(failed.cause == Cause::Lost ? Failure{Cause::Unreachable} : failed);
    }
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
    quietSince_ = Clock::now();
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
        quietSince_ = Clock::now();
    }
    return true;
}

// Ends the request: its last chunk, and whatever is still held back.
bool Connection::endRequest() {
    if (chunked_ && httpWrite2(link_->http, "", 0) < 0) return fail(transport());
    if (httpFlushWrite(link_->http) < 0) return fail(transport());
    return true;
}

// Reads the status of the answer and its fields; HTTP_STATUS_ERROR,
// with the failure, when none came.
http_status_t Connection::awaitStatus() {
    http_status_t status;
    while ((status = httpUpdate(link_->http)) == HTTP_STATUS_CONTINUE) {
    }
    if (status == HTTP_STATUS_ERROR || stopped()) {
        fail(transport());
        return HTTP_STATUS_ERROR;
    }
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
        http_t* http;
        qsizetype left;
        bool over = false;
        bool ended = false;  // the connection ended or failed amid the answer
    } reading{http, filesize::kPrintAnswer};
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
    leftBy(httpGetReady(http) == 0 && httpGetRemaining(http) == 0 &&
           QByteArray(httpGetField(http, HTTP_FIELD_CONNECTION)).toLower() != "close");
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
    bool given;
    {
        std::lock_guard lock(talk_.run->mutex);
        given = talk_.run->passwordGiven;
    }
    if (given) return fail({Cause::PasswordRefused});
    return fail({Cause::CannotSignIn, 0, WaysNamed(ways)});
}

// The library found nothing to read: after the whole patience without
// a byte, it stops. It also asks when an encrypted connection gave a
// record that holds no data (a session ticket after the handshake): the
// wait goes on then, for what is left of the patience since the request
// (or the connection) began.
int Connection::Silence(http_t*, void* self) {
    Connection* c = static_cast<Connection*>(self);
    if (Clock::now() - c->quietSince_ < c->talk_.run->patience * 9 / 10) return 1;
    c->silent_ = true;
    return 0;
}

http_t* Connection::http() const { return link_ ? link_->http : nullptr; }

void Connection::leftBy(bool clean) { clean_ = clean && link_ && httpGetFd(link_->http) >= 0; }

namespace {

// The print system's library asks for a password: for a request its own
// call sent (the look-up of the default printer), or for one of ours that
// the party answered "401 Unauthorized". The password the user gave before
// in this print is offered first, once a talk; then the user is asked in a
// window, at most three times a print. Never on a terminal, and never for a
// way of signing in that takes no password.
const char* PasswordWanted(const char* /*prompt*/, http_t* http, const char* /*method*/, const char* /*resource*/,
                           void* data) {
    Talk* talk = static_cast<Talk*>(data);
    if (talk->watch.abandoned()) return nullptr;
    const QStringList ways = SignInWays(httpGetField(http, HTTP_FIELD_WWW_AUTHENTICATE));
    if (!TakesPassword(ways)) {
        talk->signInFailure = Cause::CannotSignIn;
        talk->signInDetail = WaysNamed(ways);
        return nullptr;
    }
    PrintRun& run = *talk->run;
    {
        std::lock_guard lock(run.mutex);
        if (run.passwordGiven && !talk->offeredKept) {
            talk->offeredKept = true;
            talk->answer = run.password;
            return talk->answer.constData();
        }
        if (run.windows >= printsystem::kMostPasswordWindows) {
            talk->signInFailure = run.passwordGiven ? Cause::PasswordRefused : Cause::NoPassword;
            return nullptr;
        }
        ++run.windows;
    }
    const Connection* asking = talk->signingIn;
    const bool printer = asking && asking->party() == Party::Printer;
    const QString address = asking ? asking->address() : QString::fromUtf8(cupsServer());
    const QString user = QString::fromUtf8(cupsUser());
    std::optional<QString> given;
    const bool asked = talk->watch.ask([&] {
        given = AskPassword(address, user, QApplication::activeWindow(),
                            printer ? PasswordAsker::Printer : PasswordAsker::PrintSystem);
    });
    if (!asked || !given) {
        // Not asked (no window waits for the talk) or cancelled: no password.
        talk->signInFailure = Cause::NoPassword;
        return nullptr;
    }
    talk->answer = given->toUtf8();
    std::lock_guard lock(run.mutex);
    run.password = talk->answer;
    run.passwordGiven = true;
    talk->offeredKept = true;
    return talk->answer.constData();
}

}  // namespace

TalkScope::TalkScope(Talk& talk) { cupsSetPasswordCB2(&PasswordWanted, &talk); }

TalkScope::~TalkScope() { cupsSetPasswordCB2(nullptr, nullptr); }

}  // namespace vplat::printsystem
