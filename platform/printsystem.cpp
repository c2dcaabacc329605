#include "platform/printsystem.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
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
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "common/filesizes.h"
#include "platform/password.h"
#include "platform/printer.h"

namespace vplat {

namespace {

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

// --- Work away from the window's thread ----------------------------------------------------------

// What a piece of work done on a thread of its own shares with the window's
// thread that waits for it.
struct AsideState {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool listening = true;  // the window's thread takes questions
    // Only on the window's thread: the loop it waits in, and the limit of
    // the wait.
    QEventLoop* loop = nullptr;
    QTimer* limit = nullptr;
};
// The state of the work this thread does for the window's thread.
thread_local std::shared_ptr<AsideState> t_aside;

// Runs `job` on a thread of its own while the window's thread waits in an
// event loop that takes no user input: the windows keep painting and the
// pointer its shape, and nothing the user does starts before the job is
// done. The wait ends after `limit` at most (a question to the user, see
// AskOnWindowThread, not counted); then the job is left to end on its own
// and false returned: it must hold nothing but what it owns. Off the
// window's thread the job runs at once, on the calling thread.
bool RunAside(std::function<void()> job, std::chrono::milliseconds limit) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        job();
        return true;
    }
    auto state = std::make_shared<AsideState>();
    std::thread worker([state, job = std::move(job)] {
        t_aside = state;
        job();
        t_aside.reset();
        std::lock_guard lock(state->mutex);
        state->finished = true;
        state->changed.notify_all();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [state] { if (state->loop) state->loop->quit(); }, Qt::QueuedConnection);
    });
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    state->loop = &loop;
    state->limit = &timer;
    timer.start(limit);
    bool finished;
    {
        std::lock_guard lock(state->mutex);
        finished = state->finished;
    }
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    const auto left = std::chrono::milliseconds(timer.isActive() ? std::max(0, timer.remainingTime()) : 0);
    state->loop = nullptr;
    state->limit = nullptr;
    std::unique_lock lock(state->mutex);
    state->listening = false;
    state->changed.notify_all();
    // The loop ends early too when the program is told to end: the rest of
    // the time is waited without it.
    state->changed.wait_for(lock, left, [&] { return state->finished; });
    if (!state->finished) {
        lock.unlock();
        worker.detach();
        return false;
    }
    lock.unlock();
    worker.join();
    return true;
}

// Runs `ask` on the window's thread for work done aside, and waits for it.
// False (and `ask` not run) when the window's thread does not wait for this
// work (any more), or the work runs on no thread of its own.
bool AskOnWindowThread(std::function<void()> ask) {
    const std::shared_ptr<AsideState> state = t_aside;
    QCoreApplication* app = QCoreApplication::instance();
    if (!state || !app) return false;
    struct Question {
        std::function<void()> ask;
        bool answered = false;
    };
    auto question = std::make_shared<Question>();
    question->ask = std::move(ask);
    {
        std::lock_guard lock(state->mutex);
        if (!state->listening) return false;
    }
    QMetaObject::invokeMethod(
        app,
        [state, question] {
            {
                std::lock_guard lock(state->mutex);
                if (!state->listening) return;
            }
            // The time the user takes does not count against the wait.
            QTimer* limit = state->limit;
            const int left = limit && limit->isActive() ? limit->remainingTime() : -1;
            if (limit) limit->stop();
            question->ask();
            if (limit && left >= 0) limit->start(left);
            std::lock_guard lock(state->mutex);
            question->answered = true;
            state->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return question->answered || !state->listening; });
    return question->answered;
}

// Runs a talk with the print system aside; its result, or nothing when the
// window stopped waiting for it.
template <class T>
std::optional<T> Talk(std::function<T()> talk) {
    auto result = std::make_shared<std::optional<T>>();
    const bool done = RunAside([result, talk = std::move(talk)] { *result = talk(); }, printsystem::LongestWait());
    if (!done) return std::nullopt;
    return std::move(*result);
}

// --- Messages ----------------------------------------------------------------------------------

QString Seconds(std::chrono::milliseconds time) { return QString::number(double(time.count()) / 1000.0, 'g', 3); }

// Who a connection goes to: the print system, or a printer asked directly.
enum class Peer { PrintSystem, Printer };

QString UnreachableReason(Peer peer = Peer::PrintSystem) {
    return peer == Peer::Printer ? QStringLiteral("a nyomtató nem érhető el")
                                 : QStringLiteral("a nyomtatási rendszer nem érhető el");
}
QString NoAnswerReason(std::chrono::milliseconds patience, Peer peer = Peer::PrintSystem) {
    return (peer == Peer::Printer ? QStringLiteral("a nyomtató %1 másodpercig nem válaszolt")
                                  : QStringLiteral("a nyomtatási rendszer %1 másodpercig nem válaszolt"))
        .arg(Seconds(patience));
}
QString LostReason(Peer peer = Peer::PrintSystem) {
    return peer == Peer::Printer ? QStringLiteral("megszakadt a kapcsolat a nyomtatóval")
                                 : QStringLiteral("megszakadt a kapcsolat a nyomtatási rendszerrel");
}
QString PasswordReason(const QString& user) {
    return QStringLiteral("a nyomtatási rendszer jelszót kért (%1 felhasználó), de nem kapott").arg(user);
}

// Whether a text the print system left as its last error says nothing of a
// cause: empty, or the words of success of its protocol or of the system.
bool SaysNothing(const QString& text) {
    return text.isEmpty() || text == QLatin1String(ippErrorString(IPP_STATUS_OK)) ||
           text == QString::fromLocal8Bit(std::strerror(0)) || text == QLatin1String("Success") ||
           text == QLatin1String("successful-ok");
}

// The print system's own text of its last error.
QString LastErrorText() { return QString::fromUtf8(cupsLastErrorString()).trimmed(); }

// --- A connection of the run's own ---------------------------------------------------------

// What the thread that talks for a run keeps while it talks: the password
// the user gave, and whether the user refused one.
struct Talker {
    std::shared_ptr<printsystem::Credentials> credentials;
    QString server;  // the print system talked to, as the user knows it
    bool offeredKept = false;  // the kept password was offered once on this talk
    bool refused = false;
    QByteArray answer;  // what the print system's library was last handed
};

// The print system's library asks for a password (a request answered "401
// Unauthorized"): a password the user gave before in this run is offered
// first, once; then the user is asked in a window. Never on a terminal.
const char* PasswordWanted(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/,
                           const char* /*resource*/, void* data) {
    Talker* talker = static_cast<Talker*>(data);
    if (talker->credentials->given && !talker->offeredKept) {
        talker->offeredKept = true;
        talker->answer = talker->credentials->password;
        return talker->answer.constData();
    }
    const QString server = talker->server;
    const QString user = QString::fromUtf8(cupsUser());
    std::optional<QString> given;
    const bool asked = AskOnWindowThread([&] { given = AskPassword(server, user, QApplication::activeWindow()); });
    if (!asked || !given) {
        talker->refused = true;
        return nullptr;
    }
    talker->answer = given->toUtf8();
    talker->credentials->password = talker->answer;
    talker->credentials->given = true;
    talker->offeredKept = true;
    return talker->answer.constData();
}

// A connection to the print system, or to a printer, on which no wait lasts
// longer than the patience; the cause of a step that failed on it.
class Connection {
public:
    Connection(Talker* talker, std::chrono::milliseconds patience, Peer peer = Peer::PrintSystem)
        : talker_(talker), patience_(patience), peer_(peer) {}
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects to the print system (the server the library's settings
    // name); false, with the cause, when it cannot be reached.
    bool open() { return open(cupsServer(), ippPort(), cupsEncryption()); }
    bool open(const char* host, int port, http_encryption_t encryption) {
        int cancel = 0;
        http_ = httpConnect2(host, port, nullptr, AF_UNSPEC, encryption, 1, int(patience_.count()), &cancel);
        if (!http_) {
            connectFailed_ = true;
            connectError_ = errno;
            return false;
        }
        httpSetTimeout(http_, double(patience_.count()) / 1000.0, &Connection::Silence, this);
        return true;
    }
    void close() {
        if (http_) httpClose(http_);
        http_ = nullptr;
    }
    http_t* http() const { return http_; }
    // Whether the last step got no answer, lost the connection or was
    // refused the password it asked for, whatever status the library gives
    // for it (it may give success).
    bool broken() const {
        return silent_ || !http_ || httpGetStatus(http_) == HTTP_STATUS_ERROR || (talker_ && talker_->refused);
    }

    // Why the last step on this connection failed, in the user's language:
    // a password the user did not give, no answer within the patience, a
    // connection that went or was never made, else the print system's own
    // reason `own` (its last error text when none is given), or that it
    // refused the step without one.
    QString failure(QString own = QString()) const {
        if (own.isNull()) own = LastErrorText();
        if (talker_ && talker_->refused) return PasswordReason(QString::fromUtf8(cupsUser()));
        if (connectFailed_) {
            if (connectError_ == ETIMEDOUT) return NoAnswerReason(patience_, peer_);
            return UnreachableReason(peer_);
        }
        if (silent_ || httpError(http_) == ETIMEDOUT) return NoAnswerReason(patience_, peer_);
        const http_status_t status = httpGetStatus(http_);
        const int error = httpError(http_);
        if (status == HTTP_STATUS_ERROR) {
            if (error == ECONNREFUSED || error == ENOENT || error == EHOSTUNREACH || error == ENETUNREACH)
                return UnreachableReason(peer_);
            return LostReason(peer_);
        }
        if (Lost(error)) return LostReason(peer_);
        if (status == HTTP_STATUS_UNAUTHORIZED && talker_ && talker_->credentials->given)
            return peer_ == Peer::Printer ? QStringLiteral("a nyomtató nem fogadta el a megadott jelszót")
                                          : QStringLiteral("a nyomtatási rendszer nem fogadta el a megadott jelszót");
        if (!SaysNothing(own)) return own;
        return peer_ == Peer::Printer ? QStringLiteral("a nyomtató indoklás nélkül elutasította a kérést")
                                      : QStringLiteral("a nyomtatási rendszer indoklás nélkül elutasította a kérést");
    }

private:
    // An error of the system that means the other side went.
    static bool Lost(int error) {
        return error == EPIPE || error == ECONNRESET || error == ECONNABORTED || error == ENOTCONN ||
               error == ESHUTDOWN;
    }
    // The library waited the whole patience without a byte: it stops.
    static int Silence(http_t*, void* self) {
        static_cast<Connection*>(self)->silent_ = true;
        return 0;
    }

    Talker* talker_;
    std::chrono::milliseconds patience_;
    Peer peer_;
    http_t* http_ = nullptr;
    bool silent_ = false;
    bool connectFailed_ = false;
    int connectError_ = 0;
};

// A talk of a run: the password callback of this thread's library set for
// it, and removed at its end.
class TalkScope {
public:
    explicit TalkScope(std::shared_ptr<printsystem::Credentials> credentials) {
        talker_.credentials = std::move(credentials);
        talker_.server = QString::fromUtf8(cupsServer());
        cupsSetPasswordCB2(&PasswordWanted, &talker_);
    }
    ~TalkScope() { cupsSetPasswordCB2(nullptr, nullptr); }
    Talker* talker() { return &talker_; }

private:
    Talker talker_;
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

// --- The default destination -----------------------------------------------------------------

// What the print system says about its printers: whether it answered,
// whether it has any printer or class, and its reason when it answered
// with an error.
struct PrintSystemState {
    bool answered = false;
    bool hasPrinters = false;
    QString error;
};

PrintSystemState AskPrintSystem(Connection& connection) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ipp_t* response = cupsDoRequest(connection.http(), request, "/");
    PrintSystemState state;
    if (!response) return state;
    state.answered = true;
    state.hasPrinters = ippFindAttribute(response, "printer-name", IPP_TAG_NAME) != nullptr;
    // A print system without printers answers "not found".
    const ipp_status_t status = ippGetStatusCode(response);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND)
        state.error = connection.failure();
    ippDelete(response);
    return state;
}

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

// The destination `lp` prints on: the print system's own choice of the
// default, with the options kept for it. Without one, the reason.
printsystem::Destination DefaultDestination(Connection& connection, QString* reason) {
    cups_dest_t* dest;
    {
        const NoDefaultConnection nowhere;
        dest = cupsGetNamedDest(connection.http(), nullptr, nullptr);
    }
    if (dest) return printsystem::Destination(dest, [](cups_dest_t* d) { cupsFreeDests(1, d); });
    const QString own = LastErrorText();
    // The look-up says "not found" also when the print system did not
    // answer: its own words count only once it is known that it answers and
    // has printers.
    if (connection.broken()) {
        *reason = connection.failure(own);
        return nullptr;
    }
    const PrintSystemState state = AskPrintSystem(connection);
    if (!state.answered)
        *reason = connection.failure();
    else if (!state.error.isEmpty())
        *reason = state.error;
    else if (!state.hasPrinters)
        *reason = QStringLiteral("nincs telepített nyomtató");
    else
        *reason = NoDefaultReason(own);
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
// connection; nothing, with the cause, when it does not answer.
ipp_t* AskPrinterMedia(Connection& connection, const char* uri, const char* resource, QString* reason) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(kMediaAttributes)), nullptr, kMediaAttributes);
    ipp_t* response = cupsDoRequest(connection.http(), request, resource);
    if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        *reason = connection.failure();
        ippDelete(response);
        return nullptr;
    }
    return response;
}

// The paper of a destination without a model of its own, as its printer
// reports it: the print system's answer for the queue, else (for a queue
// whose device is an IPP printer) the printer's own; else a whole A4
// sheet. `media`: the paper the destination's options name, if any.
std::optional<Paper> PaperOfPrinterItself(Connection& connection, const cups_dest_t& dest, Talker* talker,
                                          std::chrono::milliseconds patience, QString* reason) {
    const char* media = cupsGetOption("media", dest.num_options, dest.options);
    if (!media) media = cupsGetOption("PageSize", dest.num_options, dest.options);
    if (const char* queue = cupsGetOption("printer-uri-supported", dest.num_options, dest.options)) {
        ipp_t* response = AskPrinterMedia(connection, queue, "/", reason);
        if (!response) return std::nullopt;
        std::optional<Paper> paper = printsystem::PaperOfPrinter(response, media);
        ippDelete(response);
        if (paper) return paper;
    }
    const char* device = cupsGetOption("device-uri", dest.num_options, dest.options);
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (!device || httpSeparateURI(HTTP_URI_CODING_ALL, device, scheme, sizeof scheme, user, sizeof user, host,
                                   sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
        return WholeA4();
    const QByteArray kind = QByteArray(scheme).toLower();
    if (kind != "ipp" && kind != "ipps" && kind != "http" && kind != "https") return WholeA4();
    const auto unasked = [&](const QString& why) {
        *reason = QStringLiteral("a(z) %1 nyomtató papírja nem kérdezhető le: %2").arg(QString::fromUtf8(dest.name), why);
        return std::nullopt;
    };
    Connection printer(talker, patience, Peer::Printer);
    const bool secure = kind == "ipps" || kind == "https";
    if (!printer.open(host, port, secure ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED))
        return unasked(printer.failure());
    QString why;
    ipp_t* response = AskPrinterMedia(printer, device, resource, &why);
    if (!response) return unasked(why);
    std::optional<Paper> paper = printsystem::PaperOfPrinter(response, media);
    ippDelete(response);
    return paper ? *paper : WholeA4();
}

// The destination's paper and the turn of its pages: its model's paper
// with the destination's options marked, else the paper its printer
// reports. Nothing, with the cause, when the print system does not tell.
struct DestinationPaper {
    Paper paper;
    PageTurn turn = PageTurn::Portrait;
};
std::optional<DestinationPaper> PaperOf(Connection& connection, const cups_dest_t& dest, Talker* talker,
                                        std::chrono::milliseconds patience, QString* reason) {
    // The model, fetched into memory: nothing is written to disk.
    const int fd = memfd_create("varmola-model", MFD_CLOEXEC);
    if (fd < 0) {
        *reason = QStringLiteral("a nyomtató modelljének nincs hely a memóriában");
        return std::nullopt;
    }
    const QByteArray resource = QByteArray("/printers/") + dest.name + ".ppd";
    const http_status_t status = cupsGetFd(connection.http(), resource.constData(), fd);
    PageTurn landscapeTurn = PageTurn::Landscape;
    std::optional<Paper> paper;
    if (status == HTTP_STATUS_OK) {
        ::lseek(fd, 0, SEEK_SET);
        // The reading takes the file and closes it.
        if (std::optional<printsystem::ModelReading> model = printsystem::ReadModel(fd, dest.num_options, dest.options)) {
            paper = model->paper;
            landscapeTurn = model->landscapeTurn;
        }
    } else {
        ::close(fd);
        if (status != HTTP_STATUS_NOT_FOUND) {
            *reason = connection.failure();
            return std::nullopt;
        }
    }
    if (!paper) paper = PaperOfPrinterItself(connection, dest, talker, patience, reason);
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

std::atomic<long long> g_patienceMs{0};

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

Opened OpenDefaultDestination() {
    const std::chrono::milliseconds patience = Patience();
    auto credentials = std::make_shared<Credentials>();
    // The print system reads these files at its every call, and waits or
    // reads without end where one is a pipe or a device.
    for (const QString& file : PrintSystemSettingsFiles())
        if (QString unreadable = UnreadableSettingsFile(file); !unreadable.isEmpty())
            return Opened{nullptr, {}, credentials, unreadable};
    std::optional<Opened> opened = Talk<Opened>([patience, credentials] {
        Opened result;
        result.credentials = credentials;
        TalkScope scope(credentials);
        Connection connection(scope.talker(), patience);
        if (!connection.open()) {
            result.reason = connection.failure();
            return result;
        }
        QString reason;
        Destination dest = DefaultDestination(connection, &reason);
        if (!dest) {
            result.reason = reason;
            return result;
        }
        const std::optional<DestinationPaper> paper = PaperOf(connection, *dest, scope.talker(), patience, &reason);
        if (!paper) {
            result.reason = reason;
            return result;
        }
        const PaperCheck checked = CheckPaper(paper->paper, QString::fromUtf8(dest->name));
        if (!checked.paper) {
            result.reason = checked.problem;
            return result;
        }
        result.destination = std::move(dest);
        result.page = PlacePage(*checked.paper, paper->turn);
        return result;
    });
    if (!opened) return Opened{nullptr, {}, credentials, NoAnswerReason(LongestWait())};
    return *opened;
}

QString Submit(const Opened& opened, const QByteArray& document, const QString& title) {
    const std::chrono::milliseconds patience = Patience();
    const Destination dest = opened.destination;
    const std::shared_ptr<Credentials> credentials =
        opened.credentials ? opened.credentials : std::make_shared<Credentials>();
    const std::chrono::milliseconds longest = LongestWait();
    std::optional<QString> reason = Talk<QString>([patience, longest, dest, credentials, document, title] {
        const auto started = std::chrono::steady_clock::now();
        TalkScope scope(credentials);
        Connection connection(scope.talker(), patience);
        if (!connection.open()) return connection.failure();
        cups_dinfo_t* info = cupsCopyDestInfo(connection.http(), dest.get());
        if (!info) return connection.failure();
        const QByteArray name = title.toUtf8();
        int job = 0;
        QString failure;
        if (cupsCreateDestJob(connection.http(), dest.get(), info, &job, name.constData(), dest->num_options,
                              dest->options) > IPP_STATUS_OK_EVENTS_COMPLETE ||
            job <= 0 || connection.broken()) {
            failure = connection.failure();
        } else if (cupsStartDestDocument(connection.http(), dest.get(), info, job, name.constData(), CUPS_FORMAT_PDF,
                                         0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
            failure = connection.failure();
        } else {
            constexpr qsizetype kPiece = 64 * 1024;
            for (qsizetype at = 0; at < document.size() && failure.isEmpty(); at += kPiece)
                if (cupsWriteRequestData(connection.http(), document.constData() + at,
                                         size_t(std::min(kPiece, document.size() - at))) != HTTP_STATUS_CONTINUE)
                    failure = connection.failure();
            if (failure.isEmpty() &&
                (cupsFinishDestDocument(connection.http(), dest.get(), info) > IPP_STATUS_OK_EVENTS_COMPLETE ||
                 connection.broken()))
                failure = connection.failure();
        }
        if (!failure.isEmpty() && job > 0) {
            // No half job stays in the queue: it is cancelled on a connection
            // of its own, in what is left of the time (less the second the
            // library waits for an early answer to a request).
            connection.close();
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            const auto left = std::clamp(longest - spent - std::chrono::milliseconds(1500),
                                         std::chrono::milliseconds(500), patience);
            Connection cancel(scope.talker(), left);
            if (cancel.open()) cupsCancelDestJob(cancel.http(), dest.get(), job);
        }
        cupsFreeDestInfo(info);
        return failure;
    });
    if (!reason) return NoAnswerReason(longest);
    return *reason;
}

std::optional<ModelReading> ReadModel(int fd, int numOptions, cups_option_t* options) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ppd_file_t* ppd = ppdOpenFd(fd);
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
