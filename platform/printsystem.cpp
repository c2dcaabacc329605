#include "platform/printsystem.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QWidget>

// The paper a job prints on is the one the printer's model marks with the
// destination's options, as the print system marks it for the job; libcups
// keeps that interface only under its older name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop
#include <dlfcn.h>
#include <pwd.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "common/filesizes.h"
#include "platform/aside.h"
#include "platform/password.h"
#include "platform/printer.h"

namespace vplat {

namespace printsystem {

// One print: the time it has left with the print system, the slowest
// answer it got so far, and what the user gave and was shown. Its talks
// follow one another; a talk the window stopped waiting for may still read
// the password while the next one runs, hence the lock.
struct PrintRun {
    std::chrono::milliseconds patience{kPatience};
    aside::Clock::duration left{};
    aside::Clock::duration slowest{};
    std::mutex mutex;
    QByteArray password;
    bool passwordGiven = false;
    int windows = 0;
};

}  // namespace printsystem

namespace {

using printsystem::Cause;
using printsystem::Failure;
using printsystem::Party;
using printsystem::PrintRun;
using aside::Clock;

// --- The print system's settings files -------------------------------------------------------

// A variable of the environment as the print system takes it: set, even
// when empty, or not set.
std::optional<QString> EnvironmentValue(const char* name) {
    if (const char* value = std::getenv(name)) return QFile::decodeName(value);
    return std::nullopt;
}

// The folder of the user's own print settings, as the print system finds
// it: ".cups" in the folder HOME names (even an empty one), else in the
// account's home folder.
QString UserSettingsFolder() {
    std::optional<QString> home = EnvironmentValue("HOME");
    if (!home) {
        if (const passwd* account = getpwuid(getuid())) home = QFile::decodeName(account->pw_dir);
    }
    return home.value_or(QString()) + QStringLiteral("/.cups");
}

// The folder of the system's print settings: CUPS_SERVERROOT as it is set,
// else the print system's own.
QString SystemSettingsFolder() { return EnvironmentValue("CUPS_SERVERROOT").value_or(QStringLiteral("/etc/cups")); }

QString UserOptionsFile() { return UserSettingsFolder() + QStringLiteral("/lpoptions"); }
QString SystemOptionsFile() { return SystemSettingsFolder() + QStringLiteral("/lpoptions"); }

// Why a settings file of the print system cannot be read without holding
// the print run: it is there but no plain file (the print system would
// wait on a pipe for ever, or read a device without end), or bigger than
// any such file is. Nothing for a file that is missing or a plain file
// within the bound.
QString UnreadableSettingsFile(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};  // not there: not read
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("a(z) %1 nyomtatási beállításfájl nem közönséges fájl").arg(path);
    if (info.st_size > filesize::kIni)
        return QStringLiteral("a(z) %1 nyomtatási beállításfájl túl nagy").arg(path);
    return {};
}


// --- Wording -------------------------------------------------------------------------------------

QString Seconds(std::chrono::milliseconds time) { return QString::number(double(time.count()) / 1000.0, 'g', 3); }

// The party of a step as the messages name it: who did it, and with whom
// the connection was.
struct PartyWords {
    const char* who;
    const char* withWhom;
};
PartyWords WordsOf(Party party) {
    return party == Party::Printer ? PartyWords{"a nyomtató", "a nyomtatóval"}
                                   : PartyWords{"a nyomtatási rendszer", "a nyomtatási rendszerrel"};
}

// Each cause of a failed step as the user reads it: {who} and {with} the
// party, {patience} and {longest} seconds, {user} the user asked for a
// password, {detail} the failure's detail, {status} what its status says.
struct CauseText {
    Cause cause;
    const char* text;
};
constexpr CauseText kCauseTexts[] = {
    {Cause::Unreachable, "{who} nem érhető el"},
    {Cause::Silent, "{who} {patience} másodpercig nem válaszolt"},
    {Cause::Late, "{who} túl lassan válaszolt: a nyomtatás {longest} másodperc alatt sem készült el"},
    {Cause::Lost, "megszakadt a kapcsolat {with}"},
    {Cause::NoPassword, "{who} jelszót kért ({user} felhasználó), de nem kapott"},
    {Cause::PasswordRefused, "{who} nem fogadta el a megadott jelszót"},
    {Cause::CannotSignIn, "{who} olyan bejelentkezést kér ({detail}), amilyet ez a program nem tud adni"},
    {Cause::Status, "{who} {status}"},
    {Cause::HttpStatus, "{who} {status}"},
    {Cause::NotIpp, "{who} nem nyomtatási választ adott: {detail}"},
    {Cause::Garbled, "{who} válasza értelmezhetetlen"},
    {Cause::TooLarge, "{who} túl nagy választ küldött"},
};

// What an HTTP status answered instead of an IPP answer says, after the
// party's name.
QString HttpStatusWording(int status) {
    switch (status) {
    case 400: return QStringLiteral("hibásnak találta a kérést");
    case 401: return QStringLiteral("bejelentkezést kér");
    case 403: return QStringLiteral("megtagadta a hozzáférést");
    case 404: return QStringLiteral("nem ismeri a kért címet");
    case 405:
    case 501: return QStringLiteral("nem ismeri a kért műveletet");
    case 413: return QStringLiteral("túl nagynak találta a kérést");
    case 426: return QStringLiteral("titkosított kapcsolatot kér");
    case 503: return QStringLiteral("jelenleg nem szolgál ki kéréseket");
    default: break;
    }
    if (status >= 500 && status < 600) return QStringLiteral("belső hibát jelzett (HTTP %1)").arg(status);
    return QStringLiteral("váratlan választ adott (HTTP %1)").arg(status);
}

// The print system's own words of a refusal, as it gave them in its
// answer: printable text only, of reasonable length; nothing when they
// only name the status.
QString OwnWords(const QString& text, int status) {
    QString own;
    for (const QChar c : text)
        if (c.isPrint()) own += c;
    own = own.simplified();
    if (own.size() > 200) own = own.left(200) + QChar(0x2026);
    if (own.isEmpty() || own == QLatin1String(ippErrorString(ipp_status_t(status))) ||
        own.compare(QLatin1String("Success"), Qt::CaseInsensitive) == 0)
        return {};
    return own;
}

}  // namespace

namespace printsystem {

QString StatusWording(int status) {
    struct Text {
        int status;
        const char* text;
    };
    static constexpr Text kTexts[] = {
        {0x0400, "hibásnak találta a kérést"},
        {0x0401, "megtagadta a kérést"},
        {0x0402, "bejelentkezést kér"},
        {0x0403, "ennek a felhasználónak nem engedi a kérést"},
        {0x0404, "most nem tudja teljesíteni a kérést"},
        {0x0405, "túl sokáig várt a kérés folytatására"},
        {0x0406, "nem találja a kért nyomtatót vagy feladatot"},
        {0x0407, "szerint a kért nyomtató vagy feladat már nem létezik"},
        {0x0408, "túl nagynak találta a kérést"},
        {0x0409, "túl hosszúnak találta a kérés egy értékét"},
        {0x040A, "nem fogadja el a dokumentum formátumát"},
        {0x040B, "nem ismeri a nyomtatási beállítások némelyikét"},
        {0x040C, "nem ismeri a kért címet"},
        {0x040D, "nem ismeri a kérés karakterkészletét"},
        {0x040E, "ellentmondónak találta a nyomtatási beállításokat"},
        {0x040F, "nem ismeri a dokumentum tömörítését"},
        {0x0410, "nem tudta kibontani a dokumentumot"},
        {0x0411, "hibásnak találta a dokumentumot"},
        {0x0412, "nem fér hozzá a dokumentumhoz"},
        {0x0413, "nem engedi módosítani a kért beállításokat"},
        {0x0418, "nem tudja megnyitni a jelszóval védett dokumentumot"},
        {0x0419, "nem kapott engedélyt a dokumentum nyomtatására"},
        {0x041A, "nem fogadja el a dokumentum védelmét"},
        {0x041B, "nem tudja kinyomtatni a dokumentumot"},
        {0x0500, "belső hibát jelzett"},
        {0x0501, "nem ismeri a kért műveletet"},
        {0x0502, "jelenleg nem szolgál ki kéréseket"},
        {0x0503, "nem ismeri a kérés változatát"},
        {0x0504, "szerint a nyomtató eszközhibát jelzett"},
        {0x0505, "átmeneti hibát jelzett"},
        {0x0506, "szerint a nyomtató most nem fogad nyomtatási feladatot"},
        {0x0507, "túlterhelt, most nem fogad kérést"},
        {0x0508, "törölte a nyomtatási feladatot"},
        {0x0509, "nem fogad több dokumentumból álló feladatot"},
        {0x050A, "szerint a nyomtató ki van kapcsolva"},
        {0x050B, "túl sok nyomtatási feladatot tart"},
        {0x050C, "túl sok dokumentumot tart"},
        {0x1000, "bejelentkezést kér"},
        {0x1001, "nem fogadta el a titkosított kapcsolat tanúsítványát"},
        {0x1002, "titkosított kapcsolatot kér"},
    };
    for (const Text& t : kTexts)
        if (t.status == status) return QString::fromUtf8(t.text);
    // Errors that have no words of their own, by their class.
    if (status >= 0x0400 && status <= 0x04FF) return QStringLiteral("hibásnak találta a kérést");
    if ((status >= 0x0500 && status <= 0x05FF) || (status >= 0x1000 && status <= 0x10FF))
        return QStringLiteral("hibát jelzett");
    return {};
}

QString Wording(const Failure& failure, Party party, const QString& user) {
    const PartyWords words = WordsOf(party);
    QString status;
    if (failure.cause == Cause::Status) {
        status = StatusWording(failure.status);
        if (!failure.detail.isEmpty()) status += QStringLiteral(" (\u201E%1\u201D)").arg(failure.detail);
    } else if (failure.cause == Cause::HttpStatus) {
        status = HttpStatusWording(failure.status);
    }
    for (const CauseText& t : kCauseTexts) {
        if (t.cause != failure.cause) continue;
        return QString::fromUtf8(t.text)
            .replace(QStringLiteral("{who}"), QString::fromUtf8(words.who))
            .replace(QStringLiteral("{with}"), QString::fromUtf8(words.withWhom))
            .replace(QStringLiteral("{patience}"), Seconds(Patience()))
            .replace(QStringLiteral("{longest}"), Seconds(LongestWait()))
            .replace(QStringLiteral("{user}"), user)
            .replace(QStringLiteral("{status}"), status)
            .replace(QStringLiteral("{detail}"), failure.detail);
    }
    return {};
}

Failure FailureOfAnswer(ipp_t* answer) {
    const int status = ippGetStatusCode(answer);
    if (status >= 0 && status <= 0x00FF) return {};
    if (StatusWording(status).isEmpty()) return {Cause::Garbled};
    QString own;
    if (ipp_attribute_t* message = ippFindAttribute(answer, "status-message", IPP_TAG_TEXT))
        own = OwnWords(QString::fromUtf8(ippGetString(message, 0, nullptr)), status);
    return {Cause::Status, status, own};
}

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

}  // namespace printsystem

namespace {

using printsystem::FailureOfAnswer;
using printsystem::SignInWays;

// A failure worded for the user, naming the user whose password the print
// system's library asks for.
QString Told(const Failure& failure, Party party) {
    return printsystem::Wording(failure, party, QString::fromUtf8(cupsUser()));
}

// --- A talk and its connections --------------------------------------------------------------

class Connection;

// One talk of a print with the print system, on the thread that talks:
// the window's watch, the print, and why signing in failed, if it did.
struct Talk {
    Talk(aside::Watch& w, std::shared_ptr<PrintRun> r) : watch(w), run(std::move(r)) {}
    aside::Watch& watch;
    std::shared_ptr<PrintRun> run;
    // The connection whose request is being signed in.
    const Connection* signingIn = nullptr;
    // The password the user gave before in this print was offered once on
    // this talk.
    bool offeredKept = false;
    Cause signInFailure = Cause::None;
    QString signInDetail;  // the ways of signing in asked for
    QByteArray answer;     // what the print system's library was last handed
};

// The ways of signing in a party asks for, as a message names them: "?"
// when it names none.
QString WaysNamed(const QStringList& ways) {
    return ways.isEmpty() ? QStringLiteral("?") : ways.join(QStringLiteral(", "));
}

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

// A connection of a talk to the print system, or to a printer, on which no
// wait lasts longer than the patience; the window's thread shuts it when it
// stops waiting for the talk (or, for the connection that tidies up, when
// the grace after that ends). Its requests never reconnect or retry by
// themselves: each is sent once on a connection made for it or left clean
// by the one before (again after the party asked for a sign-in), and each
// answer is read only to its bound.
class Connection {
public:
    Connection(Talk& talk, Party party, aside::Stage stage = aside::Stage::Work)
        : talk_(talk), party_(party), stage_(stage) {}
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects to the print system (the server the library's settings
    // name), or to a printer; false, with the failure, when it cannot.
    bool open() { return open(cupsServer(), ippPort(), cupsEncryption()); }
    bool open(const QByteArray& host, int port, http_encryption_t encryption) {
        host_ = host;
        port_ = port;
        encryption_ = encryption;
        return ready();
    }
    void close() {
        if (!link_) return;
        if (const char* auth = httpGetAuthString(link_->http)) authString_ = auth;
        link_.reset();
    }

    // Notes how long an answer took: the slowest answer of the print so far
    // tells whether a job can still be finished in time.
    void noteAnswerTime(Clock::duration took) {
        std::lock_guard lock(talk_.run->mutex);
        talk_.run->slowest = std::max(talk_.run->slowest, took);
    }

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
    QString address() const {
        if (party_ == Party::PrintSystem || port_ == 631 || host_.startsWith('/')) return QString::fromUtf8(host_);
        return QStringLiteral("%1:%2").arg(QString::fromUtf8(host_)).arg(port_);
    }

    // Makes the connection ready for a request: reconnects when the last
    // request left it unclean. False, with the failure, when the window no
    // longer waits for the talk or no connection can be made.
    bool ready() {
        failure_ = {};
        silent_ = false;
        if (stopped()) return fail(transport());
        quietSince_ = Clock::now();
        if (link_ && clean_) return true;
        close();
        return connect();
    }

    // The connection for a call of the print system's library, which reads
    // the answer itself; `clean` tells afterwards how it left it.
    http_t* http() const { return link_ ? link_->http : nullptr; }
    void leftBy(bool clean) { clean_ = clean && link_ && httpGetFd(link_->http) >= 0; }

    // Sends an IPP request to `resource` and reads the answer: `document`
    // follows the request, when given. When the party asks for a sign-in,
    // signs in and sends it again. The answer, whatever its status; nothing,
    // with the failure, when none came or it cannot be read.
    using Answer = std::unique_ptr<ipp_t, decltype(&ippDelete)>;
    Answer exchange(ipp_t* request, const char* resource, const QByteArray* document = nullptr) {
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
    // As exchange, for a request the party must grant: an answer with an
    // error status fails the step as well, and is not returned.
    Answer exchangeGranted(ipp_t* request, const char* resource, const QByteArray* document = nullptr) {
        Answer answer = exchange(request, resource, document);
        if (answer) {
            if (Failure failed = FailureOfAnswer(answer.get())) {
                fail(std::move(failed));
                return {nullptr, ippDelete};
            }
        }
        return answer;
    }

    // Fetches a file (the printer's model) into `bytes`, at most `bound`
    // bytes: Fetched, Missing (the party has none), TooLarge (the download
    // stopped at the bound) or Failed (with the failure).
    enum class Fetch { Fetched, Missing, TooLarge, Failed };
    Fetch fetch(const char* resource, QByteArray* bytes, qsizetype bound) {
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

    // Fails the current step for this cause (the first cause given counts);
    // returns false.
    bool fail(Failure failure) {
        if (!failure_) failure_ = std::move(failure);
        return false;
    }
    // Why a read or a write on the connection failed, or why it could not
    // be made: the window stopped waiting, the party stayed silent for the
    // patience, could not be reached, or the connection went.
    Failure transport() const {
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

private:
    // A connection made: the library's end of it, and the window's hold on
    // it, which shuts its socket (or stops its connecting) from the
    // window's thread. The hold goes before the library closes the socket.
    struct Link {
        http_t* http = nullptr;
        int cancel = 0;
        aside::Shutter shutter;
        ~Link() {
            shutter = aside::Shutter();
            if (http) httpClose(http);
        }
    };

    // Connects, within the patience; the window can stop it meanwhile.
    bool connect() {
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
    bool startRequest(http_state_t method, const char* resource, size_t length) {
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
    bool writeIpp(ipp_t* request) {
        ippSetState(request, IPP_STATE_IDLE);
        for (;;) {
            const ipp_state_t state = ippWrite(link_->http, request);
            if (state == IPP_STATE_DATA) return true;
            if (state == IPP_STATE_ERROR) return fail(transport());
        }
    }
    // Streams a document after the request, in pieces.
    bool stream(const QByteArray& document) {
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
    bool endRequest() {
        if (chunked_ && httpWrite2(link_->http, "", 0) < 0) return fail(transport());
        if (httpFlushWrite(link_->http) < 0) return fail(transport());
        return true;
    }
    // Reads the status of the answer and its fields; HTTP_STATUS_ERROR,
    // with the failure, when none came.
    http_status_t awaitStatus() {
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
    Answer readAnswer() {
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
    bool signIn(const char* method, const char* resource) {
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
    static int Silence(http_t*, void* self) {
        Connection* c = static_cast<Connection*>(self);
        if (Clock::now() - c->quietSince_ < c->talk_.run->patience * 9 / 10) return 1;
        c->silent_ = true;
        return 0;
    }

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
    Clock::time_point quietSince_;  // the last step sent, or the connection begun
    int connectError_ = 0;
    Failure failure_;
};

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

// A talk's hold on this thread's library: the password callback set for
// the talk, and removed at its end.
class TalkScope {
public:
    explicit TalkScope(Talk& talk) { cupsSetPasswordCB2(&PasswordWanted, &talk); }
    ~TalkScope() { cupsSetPasswordCB2(nullptr, nullptr); }
    TalkScope(const TalkScope&) = delete;
    TalkScope& operator=(const TalkScope&) = delete;
};

// While it lives, the library's own default connection of this thread goes
// nowhere, so that nothing waits on it: a look-up of the default printer
// that failed on the run's connection (no answer, a connection gone) then
// looks for it once more on the default connection, which would wait for
// each request a minute of its own. The path lies under a file, so that no
// socket can ever be there.
class NoDefaultConnection {
public:
    NoDefaultConnection() { cupsSetServer("/dev/null/no-print-system"); }
    ~NoDefaultConnection() { cupsSetServer(nullptr); }
};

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

// The parts of an address ("ipps://host:port/resource") that a request to
// it needs, its scheme in small letters; nothing for none, or one that
// cannot be read.
struct Address {
    QByteArray scheme, host, resource;
    int port = 0;
};
std::optional<Address> AddressOf(const char* uri) {
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (!uri || !*uri ||
        httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                        resource, sizeof resource) < HTTP_URI_STATUS_OK)
        return std::nullopt;
    return Address{QByteArray(scheme).toLower(), host, resource, port};
}

// The print system's own text of its last error.
QString LastErrorText() { return QString::fromUtf8(cupsLastErrorString()).trimmed(); }

// Whether the print system's text of its last error is the message
// `english`: as it stands, or in the language the print system words its
// messages in for this thread (from LC_ALL, LC_MESSAGES or LANG; a German
// desktop gets "Kein voreingestelltes Ziel."). The print system's programs
// word their messages through its library's own lookup, which it exports;
// without it only the English text is known.
bool PrintSystemSays(const QString& own, const char* english) {
    if (own == QLatin1String(english)) return true;
    using Lookup = const char* (*)(cups_lang_t*, const char*);
    static const auto lookup = reinterpret_cast<Lookup>(dlsym(RTLD_DEFAULT, "_cupsLangString"));
    if (!lookup) return false;
    cups_lang_t* language = cupsLangDefault();
    const char* worded = language ? lookup(language, english) : nullptr;
    return worded && own == QString::fromUtf8(worded).trimmed();
}

// The cause the print system gives for finding no default, in the user's
// language: its own text when it is none of the causes it names.
QString NoDefaultReason(const QString& own) {
    const auto namedBy = [](const char* variable) {
        const QString value = EnvironmentValue(variable).value_or(QString());
        if (value.isEmpty())
            return QStringLiteral("az alapértelmezettnek megadott nyomtató neve üres (%1)").arg(QLatin1String(variable));
        return QStringLiteral("nem létezik az alapértelmezettnek megadott %1 nyomtató (%2)")
            .arg(value, QLatin1String(variable));
    };
    const auto namedIn = [](const QString& file) {
        return QStringLiteral("nem létezik az alapértelmezettnek megadott nyomtató (%1)").arg(file);
    };
    if (PrintSystemSays(own, "LPDEST environment variable names default destination that does not exist."))
        return namedBy("LPDEST");
    if (PrintSystemSays(own, "PRINTER environment variable names default destination that does not exist."))
        return namedBy("PRINTER");
    if (PrintSystemSays(own, "~/.cups/lpoptions file names default destination that does not exist."))
        return namedIn(UserOptionsFile());
    if (PrintSystemSays(own, "/etc/cups/lpoptions file names default destination that does not exist."))
        return namedIn(SystemOptionsFile());
    if (own.isEmpty() || PrintSystemSays(own, "No default destination."))
        return QStringLiteral("nincs beállítva alapértelmezett nyomtató");
    return own;
}

// --- The default destination -----------------------------------------------------------------

// The printer the user names as the default, as the print system looks for
// it: LPDEST, else PRINTER (unless it says "lp"), else the "Default" line of
// the user's options file, else of the system's. Nothing when none names
// one: the print system's own default is asked for then.
std::optional<QByteArray> NamedDefault() {
    if (std::optional<QString> lpdest = EnvironmentValue("LPDEST")) return QFile::encodeName(*lpdest);
    if (std::optional<QString> printer = EnvironmentValue("PRINTER"); printer && *printer != QLatin1String("lp"))
        return QFile::encodeName(*printer);
    for (const QString& path : {UserOptionsFile(), SystemOptionsFile()}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // The settings files were checked: plain files within their bound.
        for (const QByteArray& raw : file.read(filesize::kIni).split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            const qsizetype blank = line.indexOf(' ') < 0 ? line.indexOf('\t') : line.indexOf(' ');
            if (blank <= 0 || line.left(blank).toLower() != "default") continue;
            QByteArray name = line.mid(blank + 1).trimmed();
            name = name.left(std::min(name.indexOf(' ') < 0 ? name.size() : name.indexOf(' '),
                                      name.indexOf('\t') < 0 ? name.size() : name.indexOf('\t')));
            return name.left(name.indexOf('/') < 0 ? name.size() : name.indexOf('/'));
        }
    }
    return std::nullopt;
}

// What the print system answers now about the default printer the user
// named (whether it has a printer of that name), or about its own default
// when the user names none: the failure its answer stands for, none when
// it knows the printer. Nothing, with the connection's failure, when it
// does not answer.
std::optional<Failure> AskAboutDefault(Connection& connection, const std::optional<QByteArray>& name) {
    Request request = Owned(NewRequest(name ? IPP_OP_GET_PRINTER_ATTRIBUTES : IPP_OP_CUPS_GET_DEFAULT,
                                       name ? PrinterUri(*name).constData() : nullptr));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    Connection::Answer answer = connection.exchange(request.get(), "/");
    if (!answer) return std::nullopt;
    return FailureOfAnswer(answer.get());
}

// Whether the print system has any printer or class; nothing, with the
// connection's failure, when it does not tell.
std::optional<bool> HasPrinters(Connection& connection) {
    Request request = Owned(NewRequest(IPP_OP_CUPS_GET_PRINTERS, nullptr));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    Connection::Answer answer = connection.exchange(request.get(), "/");
    if (!answer) return std::nullopt;
    // A print system without printers answers "not found".
    const ipp_status_t status = ippGetStatusCode(answer.get());
    if (status != IPP_STATUS_ERROR_NOT_FOUND) {
        if (const Failure failed = FailureOfAnswer(answer.get())) {
            connection.fail(failed);
            return std::nullopt;
        }
    }
    return ippFindAttribute(answer.get(), "printer-name", IPP_TAG_NAME) != nullptr;
}

// The destination `lp` prints on: the print system's own choice of the
// default, with the options kept for it. Without one, the reason.
printsystem::Destination DefaultDestination(Connection& connection, Talk& talk, QString* reason) {
    const auto failed = [&](const Failure& failure) {
        *reason = Told(failure, connection.party());
        return nullptr;
    };
    // The look-up, with the library's own reading of the user's choices.
    // It is done once more when the print system, asked again, knows the
    // printer after all.
    QString own;
    std::optional<Failure> answered;
    for (int lookUp = 0; lookUp < 2; ++lookUp) {
        if (!connection.ready()) return failed(connection.failure());
        talk.signingIn = &connection;
        talk.signInFailure = Cause::None;
        cups_dest_t* dest;
        {
            const NoDefaultConnection nowhere;
            // The time the user takes over a password the look-up asks for
            // is no time of the print system's.
            const Clock::time_point asked = Clock::now();
            const Clock::duration overQuestions = talk.watch.asked();
            dest = cupsGetNamedDest(connection.http(), nullptr, nullptr);
            connection.noteAnswerTime(Clock::now() - asked - (talk.watch.asked() - overQuestions));
        }
        talk.signingIn = nullptr;
        const http_status_t status = httpGetStatus(connection.http());
        connection.leftBy(status == HTTP_STATUS_OK);
        if (dest) return printsystem::Destination(dest, [](cups_dest_t* d) { cupsFreeDests(1, d); });
        own = LastErrorText();
        // The look-up says "does not exist" whatever went wrong: what went
        // wrong on the connection counts first.
        if (connection.stopped()) return failed(connection.transport());
        if (talk.signInFailure != Cause::None) return failed({talk.signInFailure, 0, talk.signInDetail});
        // No answer within the patience: the print system is not asked
        // again. Any other answer that was no answer at all (a connection
        // gone, bytes that make no answer) is found out below.
        if (connection.silent()) return failed(connection.transport());
        if (status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED) {
            std::lock_guard lock(talk.run->mutex);
            return failed(talk.run->passwordGiven ? Failure{Cause::PasswordRefused}
                                                  : Failure{Cause::CannotSignIn, 0, WaysNamed({})});
        }
        if (status != HTTP_STATUS_OK && status != HTTP_STATUS_ERROR) return failed({Cause::HttpStatus, int(status)});
        // A printer named by an empty variable is no printer at all.
        const std::optional<QByteArray> name = NamedDefault();
        if (name && name->isEmpty()) break;
        // Its own words count only once the print system says so itself.
        answered = AskAboutDefault(connection, name);
        if (!answered) return failed(connection.failure());
        if (answered->cause == Cause::Status && answered->status == IPP_STATUS_ERROR_NOT_FOUND) break;
        if (*answered) return failed(*answered);
    }
    // Asked again, the print system knows the printer each time, but the
    // look-up does not find it.
    if (answered && !*answered) {
        *reason = QStringLiteral("a nyomtatási rendszer nem adta meg az alapértelmezett nyomtató adatait");
        return nullptr;
    }
    const std::optional<bool> printers = HasPrinters(connection);
    if (!printers) return failed(connection.failure());
    *reason = *printers ? NoDefaultReason(own) : QStringLiteral("nincs telepített nyomtató");
    return nullptr;
}

// --- The paper -------------------------------------------------------------------------------

constexpr double kPointsPerHundredthMillimetre = 72.0 / 2540.0;

// The whole of an A4 sheet: the paper of a printer the print system knows
// no paper of (a raw queue, which passes the document on as it is).
Paper WholeA4() { return Paper{QStringLiteral("A4"), QSizeF(595, 842), QMarginsF()}; }

// The attributes the paper of a printer is read from.
const char* const kMediaAttributes[] = {"media-col-default",           "media-default",
                                        "media-col-database",          "media-left-margin-supported",
                                        "media-top-margin-supported",  "media-right-margin-supported",
                                        "media-bottom-margin-supported"};

// The attributes of a printer about its paper, asked at `uri` on the
// connection; nothing, with the connection's failure, when it does not
// answer or answers with an error.
Connection::Answer AskPrinterMedia(Connection& connection, const char* uri, const char* resource) {
    Request request = Owned(NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri));
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(kMediaAttributes)), nullptr, kMediaAttributes);
    return connection.exchangeGranted(request.get(), resource);
}

// The paper of a destination without a model of its own, as its printer
// reports it: the print system's answer for the queue, else (for a queue
// whose device is an IPP printer) the printer's own; else a whole A4
// sheet. Nothing, with the reason, when it cannot be asked.
std::optional<Paper> PaperOfPrinterItself(Connection& connection, const cups_dest_t& dest, Talk& talk,
                                          QString* reason) {
    const char* media = cupsGetOption("media", dest.num_options, dest.options);
    if (!media) media = cupsGetOption("PageSize", dest.num_options, dest.options);
    if (const char* queue = cupsGetOption("printer-uri-supported", dest.num_options, dest.options)) {
        Connection::Answer answer = AskPrinterMedia(connection, queue, "/");
        if (!answer) {
            *reason = Told(connection.failure(), connection.party());
            return std::nullopt;
        }
        if (std::optional<Paper> paper = printsystem::PaperOfPrinter(answer.get(), media)) return paper;
    }
    const char* deviceUri = cupsGetOption("device-uri", dest.num_options, dest.options);
    const std::optional<Address> device = AddressOf(deviceUri);
    if (!device) return WholeA4();
    const QByteArray& kind = device->scheme;
    if (kind != "ipp" && kind != "ipps" && kind != "http" && kind != "https") return WholeA4();
    Connection printer(talk, Party::Printer);
    const bool secure = kind == "ipps" || kind == "https";
    Connection::Answer answer(nullptr, ippDelete);
    if (printer.open(device->host, device->port, secure ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED))
        answer = AskPrinterMedia(printer, deviceUri, device->resource.constData());
    if (!answer) {
        *reason = QStringLiteral("a(z) %1 nyomtató papírja nem kérdezhető le: %2")
                      .arg(QString::fromUtf8(dest.name), Told(printer.failure(), Party::Printer));
        return std::nullopt;
    }
    std::optional<Paper> paper = printsystem::PaperOfPrinter(answer.get(), media);
    return paper ? *paper : WholeA4();
}

// The destination's paper and the turn of its pages: its model's paper
// with the destination's options marked, else the paper its printer
// reports. Nothing, with the cause, when the print system does not tell.
struct DestinationPaper {
    Paper paper;
    PageTurn turn = PageTurn::Portrait;
};
std::optional<DestinationPaper> PaperOf(Connection& connection, const cups_dest_t& dest, Talk& talk, QString* reason) {
    // The model, fetched into memory: nothing is written to disk.
    QByteArray model;
    const QByteArray resource = QByteArray("/printers/") + dest.name + ".ppd";
    const Connection::Fetch fetched = connection.fetch(resource.constData(), &model, filesize::kPrinterModel);
    PageTurn landscapeTurn = PageTurn::Landscape;
    std::optional<Paper> paper;
    switch (fetched) {
    case Connection::Fetch::Fetched:
        if (std::optional<printsystem::ModelReading> reading =
                printsystem::ReadModel(model, dest.num_options, dest.options)) {
            paper = reading->paper;
            landscapeTurn = reading->landscapeTurn;
        }
        break;
    case Connection::Fetch::Missing: break;
    case Connection::Fetch::TooLarge:
        *reason = QStringLiteral("a(z) %1 nyomtató modellfájlja túl nagy (több mint %2 MiB)")
                      .arg(QString::fromUtf8(dest.name))
                      .arg(filesize::kPrinterModel / filesize::kMiB);
        return std::nullopt;
    case Connection::Fetch::Failed:
        *reason = Told(connection.failure(), connection.party());
        return std::nullopt;
    }
    model = QByteArray();
    if (!paper) paper = PaperOfPrinterItself(connection, dest, talk, reason);
    if (!paper) return std::nullopt;
    return DestinationPaper{*paper, TurnOfOptions(cupsGetOption("landscape", dest.num_options, dest.options),
                                                  cupsGetOption("orientation-requested", dest.num_options,
                                                                dest.options),
                                                  landscapeTurn)};
}

// The size a paper name stands for, as the print system reads the name: a
// standard name ("iso_a4_210x297mm", "custom_100x200mm_100x200mm"), an
// older one ("a4", "na-letter"), or a model's ("A4", "Custom.82.5x190.3mm").
// Nothing for a name that gives no size.
const pwg_media_t* MediaOfName(const char* name) {
    const pwg_media_t* size = pwgMediaForPWG(name);
    if (!size) size = pwgMediaForLegacy(name);
    if (!size) size = pwgMediaForPPD(name);
    if (!size || size->width <= 0 || size->length <= 0) return nullptr;
    return size;
}

// The paper of a model that the print system hands its filters for a
// paper name of a "media" option: the model's paper of that name (in any
// case); else the model's paper closest to the size the name stands for,
// within 5 points each way; else, where the model takes papers of the
// user's own size and the size lies within its bounds, that size in whole
// points, cut down ("Custom.WxH"). Empty when the name maps onto none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
QByteArray PaperNameForMedia(ppd_file_t* ppd, const QByteArray& name) {
    if (name.isEmpty()) return {};
    for (int i = 0; i < ppd->num_sizes; ++i)
        if (strcasecmp(ppd->sizes[i].name, name.constData()) == 0) return ppd->sizes[i].name;
    const pwg_media_t* size = MediaOfName(name.constData());
    if (!size) return {};
    // Sizes in hundredths of a millimetre; 5 points are about 176 of them.
    constexpr double kPerPoint = 2540.0 / 72.0;
    const ppd_size_t* closest = nullptr;
    double nearest = 0;
    for (int i = 0; i < ppd->num_sizes; ++i) {
        const ppd_size_t& paper = ppd->sizes[i];
        if (strncasecmp(paper.name, "Custom", 6) == 0) continue;
        const double dw = paper.width * kPerPoint - size->width, dl = paper.length * kPerPoint - size->length;
        if (std::abs(dw) >= 176 || std::abs(dl) >= 176) continue;
        if (!closest || std::abs(dw) + std::abs(dl) < nearest) {
            closest = &paper;
            nearest = std::abs(dw) + std::abs(dl);
        }
    }
    if (closest) return closest->name;
    const double width = size->width / kPerPoint, length = size->length / kPerPoint;
    if (ppd->variable_sizes && width >= ppd->custom_min[0] && width <= ppd->custom_max[0] &&
        length >= ppd->custom_min[1] && length <= ppd->custom_max[1])
        return "Custom." + QByteArray::number(int(width)) + 'x' + QByteArray::number(int(length));
    return {};
}
#pragma GCC diagnostic pop

// --- The job ---------------------------------------------------------------------------------

// Where a destination's jobs go: the print system's address of the queue,
// and the resource requests about it are posted to.
struct Queue {
    QByteArray name;
    QByteArray uri;
    QByteArray resource;
};
Queue QueueOf(const cups_dest_t& dest) {
    const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
    if (const std::optional<Address> address = AddressOf(uri)) return Queue{dest.name, uri, address->resource};
    return Queue{dest.name, PrinterUri(dest.name), QByteArray("/printers/") + dest.name};
}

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

// Asks the print system for a job on the queue, with the destination's
// options and a mark of this print's own (`uuid`) by which it is found
// again when the answer does not come. The job's number; naught, with the
// connection's failure, when no job was made (or its number not told).
int MakeJob(Connection& connection, const cups_dest_t& dest, const Queue& queue, const QByteArray& title,
            const QByteArray& uuid) {
    Request request = Owned(NewRequest(IPP_OP_CREATE_JOB, queue.uri.constData()));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cupsEncodeOptions2(request.get(), dest.num_options, dest.options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request.get(), dest.num_options, dest.options, IPP_TAG_JOB);
    ippAddString(request.get(), IPP_TAG_JOB, IPP_TAG_URI, "job-uuid", nullptr, uuid.constData());
    Connection::Answer answer = connection.exchangeGranted(request.get(), queue.resource.constData());
    if (!answer) return 0;
    ipp_attribute_t* id = ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER);
    if (!id || ippGetInteger(id, 0) <= 0) {
        connection.fail({Cause::Garbled});
        return 0;
    }
    return ippGetInteger(id, 0);
}

// Sends the document to the job as its last one, streamed after the
// request, and reads the print system's answer. False, with the
// connection's failure, when it did not take it.
bool SendDocument(Connection& connection, const Queue& queue, int job, const QByteArray& title,
                  const QByteArray& document) {
    Request request = Owned(NewRequest(IPP_OP_SEND_DOCUMENT, queue.uri.constData()));
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, title.constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    ippAddBoolean(request.get(), IPP_TAG_OPERATION, "last-document", 1);
    return connection.exchangeGranted(request.get(), queue.resource.constData(), &document) != nullptr;
}

// The number of the job of this print that the print system holds, found
// by its mark: naught when it holds none that is not finished; nothing
// when it does not tell.
std::optional<int> FindJob(Connection& connection, const Queue& queue, const QByteArray& uuid) {
    Request request = Owned(NewRequest(IPP_OP_GET_JOBS, queue.uri.constData()));
    ippAddBoolean(request.get(), IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    static const char* const kWanted[] = {"job-id", "job-uuid"};
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(kWanted)),
                  nullptr, kWanted);
    Connection::Answer answer = connection.exchange(request.get(), queue.resource.constData());
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (answer && ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_FOUND) return 0;
        return std::nullopt;
    }
    // Each job's attributes, in any order, one group after another.
    int id = 0;
    bool ours = false;
    for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a; a = ippNextAttribute(answer.get())) {
        const char* name = ippGetName(a);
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

// Cancels the job a submission made but could not complete, on a
// connection of its own that the window shuts when the grace after the
// talk ends: the job is found by its mark when its number is not known. A
// job the print system completed meanwhile is a job printed.
void CancelJob(Talk& talk, const Queue& queue, const QByteArray& uuid, Progress& progress) {
    using Fate = Progress::Fate;
    const auto decide = [&](Fate fate, int job = 0) {
        std::lock_guard lock(progress.mutex);
        progress.fate = fate;
        if (job > 0) progress.job = job;
    };
    Connection connection(talk, Party::PrintSystem, aside::Stage::Grace);
    if (!connection.open()) return decide(Fate::Unknown);
    int job;
    {
        std::lock_guard lock(progress.mutex);
        job = progress.job;
    }
    if (job <= 0) {
        const std::optional<int> found = FindJob(connection, queue, uuid);
        if (!found) return decide(Fate::Unknown);
        if (*found == 0) return decide(Fate::NoJob);
        job = *found;
    }
    Request request = Owned(NewRequest(IPP_OP_CANCEL_JOB, queue.uri.constData()));
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    Connection::Answer answer = connection.exchange(request.get(), queue.resource.constData());
    if (!answer) return decide(Fate::Unknown, job);
    if (ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE) return decide(Fate::Cancelled, job);
    // Not cancelled: the job may have ended meanwhile.
    const std::optional<ipp_jstate_t> state = JobState(connection, queue, job);
    if (state == IPP_JSTATE_COMPLETED) return decide(Fate::Printed, job);
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) return decide(Fate::Cancelled, job);
    decide(Fate::Unknown, job);
}

// What a submission tells the user: nothing for a print made, else the
// cause, and that the job may still print when it was asked for and is
// not known to be cancelled.
QString SubmissionReason(const Progress& progress, const QByteArray& printer) {
    using Fate = Progress::Fate;
    if (progress.completed || progress.fate == Fate::Printed) return {};
    const Failure failure = progress.failure ? progress.failure : Failure{Cause::Late};
    const QString reason = Told(failure, Party::PrintSystem);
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

std::atomic<long long> g_patienceMs{0};

// Runs one talk of a print aside, within the time the print has left with
// the print system; the time it took, the user's questions not counted,
// comes off it. Whatever `body` holds must be its own: a talk the window
// stopped waiting for may end after the caller returned.
aside::Ended RunTalk(const std::shared_ptr<PrintRun>& run, std::function<void(Talk&)> body) {
    const Clock::time_point began = Clock::now();
    Clock::duration left;
    {
        std::lock_guard lock(run->mutex);
        left = run->left;
    }
    const aside::Outcome outcome = aside::RunAside(
        [run, body = std::move(body)](aside::Watch& watch) {
            Talk talk{watch, run};
            const TalkScope scope(talk);
            body(talk);
        },
        began + left, run->patience, filesize::kPrintTalkMemory);
    const Clock::duration spent = Clock::now() - began - outcome.asked;
    std::lock_guard lock(run->mutex);
    run->left = std::max(left - spent, Clock::duration::zero());
    return outcome.ended;
}

}  // namespace

QStringList PrintSystemSettingsFiles() {
    return {UserOptionsFile(), SystemOptionsFile(), UserSettingsFolder() + QStringLiteral("/client.conf"),
            SystemSettingsFolder() + QStringLiteral("/client.conf")};
}

namespace printsystem {

void SetPatience(std::chrono::milliseconds patience) { g_patienceMs = patience.count(); }
std::chrono::milliseconds Patience() {
    const long long set = g_patienceMs;
    return set > 0 ? std::chrono::milliseconds(set) : kPatience;
}
std::chrono::milliseconds LongestWait() { return kLongestWait * Patience().count() / kPatience.count(); }

namespace {

// A print about to begin: the patience and the time it has.
std::shared_ptr<PrintRun> NewPrintRun() {
    auto run = std::make_shared<PrintRun>();
    run->patience = Patience();
    run->left = LongestWait();
    return run;
}

}  // namespace

Opened OpenDefaultDestination() {
    const std::shared_ptr<PrintRun> run = NewPrintRun();
    // The print system reads these files at its every call, and waits or
    // reads without end where one is a pipe or a device.
    for (const QString& file : PrintSystemSettingsFiles())
        if (QString unreadable = UnreadableSettingsFile(file); !unreadable.isEmpty())
            return Opened{nullptr, {}, run, unreadable};
    struct Result {
        std::mutex mutex;
        Opened opened;
        bool told = false;
    };
    auto result = std::make_shared<Result>();
    RunTalk(run, [result](Talk& talk) {
        Opened opened;
        const auto tell = [&] {
            std::lock_guard lock(result->mutex);
            result->opened = std::move(opened);
            result->told = true;
        };
        Connection connection(talk, Party::PrintSystem);
        if (!connection.open()) {
            opened.reason = Told(connection.failure(), Party::PrintSystem);
            return tell();
        }
        Destination dest = DefaultDestination(connection, talk, &opened.reason);
        if (!dest) return tell();
        const std::optional<DestinationPaper> paper = PaperOf(connection, *dest, talk, &opened.reason);
        if (!paper) return tell();
        const PaperCheck checked = CheckPaper(paper->paper, QString::fromUtf8(dest->name));
        if (!checked.paper) {
            opened.reason = checked.problem;
            return tell();
        }
        opened.destination = std::move(dest);
        opened.page = PlacePage(*checked.paper, paper->turn);
        tell();
    });
    std::lock_guard lock(result->mutex);
    if (!result->told) return Opened{nullptr, {}, run, Wording({Cause::Late}, Party::PrintSystem)};
    Opened opened = std::move(result->opened);
    opened.run = run;
    return opened;
}

QString Submit(const Opened& opened, const QByteArray& document, const QString& title) {
    const std::shared_ptr<PrintRun> run = opened.run ? opened.run : NewPrintRun();
    auto progress = std::make_shared<Progress>();
    const Destination dest = opened.destination;
    RunTalk(run, [progress, dest, document, name = title.toUtf8(), run](Talk& talk) {
        const auto failed = [&](const Failure& failure) {
            std::lock_guard lock(progress->mutex);
            if (!progress->failure) progress->failure = failure;
        };
        const Queue queue = QueueOf(*dest);
        Connection connection(talk, Party::PrintSystem);
        if (!connection.open()) return failed(connection.failure());
        // No job is made that the print system could not finish in the time
        // left: its making and the document each take an answer, and no
        // answer so far came sooner than the slowest.
        {
            std::lock_guard lock(run->mutex);
            if (talk.watch.deadline() - Clock::now() < 2 * run->slowest) return failed({Cause::Late});
        }
        char uuid[64];
        httpAssembleUUID("localhost", 0, dest->name, int(::getpid()), uuid, sizeof uuid);
        const int job = MakeJob(connection, *dest, queue, name, uuid);
        // A job the print system refused, or asked a sign-in for, was never
        // made; one asked for without a readable answer may have been.
        const Cause cause = connection.failure().cause;
        const bool refused = cause == Cause::Status || cause == Cause::HttpStatus || cause == Cause::NoPassword ||
                             cause == Cause::PasswordRefused || cause == Cause::CannotSignIn;
        const bool jobAsked = job > 0 || (connection.requestSent() && !refused);
        {
            std::lock_guard lock(progress->mutex);
            progress->job = job;
            progress->jobAsked = jobAsked;
        }
        if (job > 0 && SendDocument(connection, queue, job, name, document)) {
            std::lock_guard lock(progress->mutex);
            progress->completed = true;
            return;
        }
        failed(connection.failure());
        if (jobAsked) CancelJob(talk, queue, uuid, *progress);
    });
    std::lock_guard lock(progress->mutex);
    return SubmissionReason(*progress, dest->name);
}

std::optional<ModelReading> ReadModel(const QByteArray& model, int numOptions, cups_option_t* options) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (model.isEmpty()) return std::nullopt;
    // The library reads a model only from a file descriptor: it gets one
    // end of a socket pair, and the text is handed in at the other, so that
    // no file is made for it, not even one in memory.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
    std::thread feeder([&model, end = ends[1]] {
        for (qsizetype done = 0; done < model.size();) {
            const ssize_t n = ::send(end, model.constData() + done, size_t(model.size() - done), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the reading stopped early
            done += n;
        }
        ::shutdown(end, SHUT_WR);
    });
    // The reading takes its end and closes it.
    ppd_file_t* ppd = ppdOpenFd(ends[0]);
    feeder.join();
    ::close(ends[1]);
    if (!ppd) return std::nullopt;
    ppdMarkDefaults(ppd);
    // A "media" option reaches the print filters as the paper of the model
    // the print system maps it onto, unless the options name that paper
    // themselves: the mapped paper is marked in its place.
    cups_option_t* marked = nullptr;
    int markedCount = 0;
    const char* media = cupsGetOption("media", numOptions, options);
    if (media && !cupsGetOption("PageSize", numOptions, options) &&
        !cupsGetOption("PageRegion", numOptions, options)) {
        const QByteArray paper = PaperNameForMedia(ppd, QByteArray(media).split(',').first().trimmed());
        if (!paper.isEmpty()) {
            for (int i = 0; i < numOptions; ++i)
                if (strcasecmp(options[i].name, "media") != 0)
                    markedCount = cupsAddOption(options[i].name, options[i].value, markedCount, &marked);
            markedCount = cupsAddOption("PageSize", paper.constData(), markedCount, &marked);
        }
    }
    if (marked)
        cupsMarkOptions(ppd, markedCount, marked);
    else
        cupsMarkOptions(ppd, numOptions, options);
    cupsFreeOptions(markedCount, marked);
    std::optional<ModelReading> reading;
    if (const ppd_size_t* size = ppdPageSize(ppd, nullptr)) {
        ModelPaper declared{QString::fromUtf8(size->name), size->width, size->length, std::nullopt};
        // A paper whose model declares no printable area for it has its
        // four edges all naught.
        if (size->left != 0 || size->bottom != 0 || size->right != 0 || size->top != 0)
            declared.area = std::array<double, 4>{size->left, size->bottom, size->right, size->top};
        reading = ModelReading{PaperOfModel(declared),
                               ppd->landscape < 0 ? PageTurn::ReverseLandscape : PageTurn::Landscape};
    }
    ppdClose(ppd);
#pragma GCC diagnostic pop
    return reading;
}

std::optional<Paper> PaperOfPrinter(ipp_t* attributes, const char* media) {
    // Margins and sizes are in hundredths of a millimetre.
    const auto points = [](int hundredths) { return hundredths * kPointsPerHundredthMillimetre; };
    const auto largest = [&](const char* name) {
        int most = 0;
        if (ipp_attribute_t* a = ippFindAttribute(attributes, name, IPP_TAG_INTEGER))
            for (int i = 0; i < ippGetCount(a); ++i) most = std::max(most, ippGetInteger(a, i));
        return points(most);
    };
    const QMarginsF supported(largest("media-left-margin-supported"), largest("media-top-margin-supported"),
                              largest("media-right-margin-supported"), largest("media-bottom-margin-supported"));
    // A "media-col" collection: its size and margins (margins it does not
    // give count as the largest supported).
    const auto ofCollection = [&](ipp_t* col) -> std::optional<Paper> {
        ipp_t* size = ippGetCollection(ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION), 0);
        ipp_attribute_t* x = size ? ippFindAttribute(size, "x-dimension", IPP_TAG_INTEGER) : nullptr;
        ipp_attribute_t* y = size ? ippFindAttribute(size, "y-dimension", IPP_TAG_INTEGER) : nullptr;
        if (!x || !y) return std::nullopt;
        const auto margin = [&](const char* name, double otherwise) {
            ipp_attribute_t* m = ippFindAttribute(col, name, IPP_TAG_INTEGER);
            return m ? points(ippGetInteger(m, 0)) : otherwise;
        };
        QString name;
        if (ipp_attribute_t* n = ippFindAttribute(col, "media-size-name", IPP_TAG_ZERO))
            name = QString::fromUtf8(ippGetString(n, 0, nullptr));
        return Paper{name, QSizeF(points(ippGetInteger(x, 0)), points(ippGetInteger(y, 0))),
                     QMarginsF(margin("media-left-margin", supported.left()),
                               margin("media-top-margin", supported.top()),
                               margin("media-right-margin", supported.right()),
                               margin("media-bottom-margin", supported.bottom()))};
    };
    // A paper named by a keyword: the size the name stands for.
    const auto ofName = [&](const char* keyword) -> std::optional<Paper> {
        const pwg_media_t* size = MediaOfName(keyword);
        if (!size) return std::nullopt;
        return Paper{QString::fromUtf8(keyword), QSizeF(points(size->width), points(size->length)), supported};
    };
    if (media) {
        // The first of the option's comma-separated values that names a
        // paper (others name a tray or a kind of paper).
        for (const QByteArray& part : QByteArray(media).split(',')) {
            const QByteArray name = part.trimmed();
            if (ipp_attribute_t* database = ippFindAttribute(attributes, "media-col-database", IPP_TAG_BEGIN_COLLECTION))
                for (int i = 0; i < ippGetCount(database); ++i) {
                    ipp_t* col = ippGetCollection(database, i);
                    for (const char* key : {"media-size-name", "media-key"})
                        if (ipp_attribute_t* n = ippFindAttribute(col, key, IPP_TAG_ZERO);
                            n && name == ippGetString(n, 0, nullptr))
                            if (std::optional<Paper> paper = ofCollection(col)) return paper;
                }
            if (std::optional<Paper> paper = ofName(name.constData())) return paper;
        }
    }
    if (ipp_attribute_t* col = ippFindAttribute(attributes, "media-col-default", IPP_TAG_BEGIN_COLLECTION))
        if (std::optional<Paper> paper = ofCollection(ippGetCollection(col, 0))) return paper;
    if (ipp_attribute_t* keyword = ippFindAttribute(attributes, "media-default", IPP_TAG_ZERO))
        if (const char* name = ippGetString(keyword, 0, nullptr))
            if (std::optional<Paper> paper = ofName(name)) return paper;
    return std::nullopt;
}

}  // namespace printsystem

}  // namespace vplat
