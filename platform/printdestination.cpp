#include "platform/printdestination.h"

#include <QFile>

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "common/filesizes.h"

namespace vplat {

namespace printsystem {

using aside::Clock;

namespace {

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

}  // namespace

QString UnreadableSettingsFile(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};  // not there: not read
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("a(z) %1 nyomtatási beállításfájl nem közönséges fájl").arg(path);
    if (info.st_size > filesize::kIni)
        return QStringLiteral("a(z) %1 nyomtatási beállításfájl túl nagy").arg(path);
    return {};
}

Destination DefaultDestination(Connection& connection, Talk& talk, QString* reason) {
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
        cups_dest_t* dest = nullptr;
        const http_status_t status = connection.callLibrary([&](http_t* http) {
            const NoDefaultConnection nowhere;
            dest = cupsGetNamedDest(http, nullptr, nullptr);
        });
        if (dest) return Destination(dest, [](cups_dest_t* d) { cupsFreeDests(1, d); });
        own = LastErrorText();
        // The look-up says "does not exist" whatever went wrong: what went
        // wrong on the connection counts first.
        if (connection.stopped()) return failed(connection.transport());
        if (talk.signInFailure != Cause::None) return failed({talk.signInFailure, 0, talk.signInDetail});
        // No answer within the patience: the print system is not asked
        // again. Any other answer that was no answer at all (a connection
        // gone, bytes that make no answer) is found out below.
        if (connection.silent()) return failed(connection.transport());
        if (status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED)
            return failed(SignInRefused(talk, {}));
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

}  // namespace printsystem

QStringList PrintSystemSettingsFiles() {
    return {printsystem::UserOptionsFile(), printsystem::SystemOptionsFile(), printsystem::UserSettingsFolder() + QStringLiteral("/client.conf"),
            printsystem::SystemSettingsFolder() + QStringLiteral("/client.conf")};
}

}  // namespace vplat
