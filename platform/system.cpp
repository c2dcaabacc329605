#include "platform/system.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <malloc.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/filesizes.h"
#include "common/textfile.h"

namespace vplat {

namespace {
QString g_appPath;
std::function<bool(const QString&)> g_startHandler;
std::function<int(const QString&)> g_openHandler;
int g_hourglassDepth = 0;
int g_endCount = 0;
bool g_ending = false;
}  // namespace

void KeepFreedMemory() {
    // Blocks up to 64 MB come from the heap, and up to 128 MB of free memory
    // at its top stays with the program.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

void PrepareHeadlessRun(const QString& name) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-runtime");
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toUtf8());
    }
}

QString AppPath() {
    if (!g_appPath.isEmpty()) return g_appPath;
    return QCoreApplication::applicationDirPath();
}

void SetAppPath(const QString& folder) {
    g_appPath = folder;
    while (g_appPath.size() > 1 && g_appPath.endsWith(QLatin1Char('/'))) g_appPath.chop(1);
}

QString ProgramFile(const QString& name) {
    QString path = AppPath();
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QDir dir(path);
        const QString& part = parts[i];
        QString found = dir.filePath(part);
        if (!QFileInfo::exists(found)) {
            const bool last = i + 1 == parts.size();
            const QDir::Filters kinds = last ? QDir::Files | QDir::Dirs : QDir::Dirs;
            const QStringList entries = dir.entryList(kinds | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = dir.filePath(e);
                    break;
                }
            }
        }
        path = found;
    }
    return path;
}

namespace {

// A picture of this size takes no more memory than the bound on a picture
// file, at the four bytes a pixel takes on the screen.
bool WithinPictureBound(QSize size) {
    return size.width() >= 0 && size.height() >= 0 && qint64(size.width()) * size.height() * 4 <= filesize::kPicture;
}

// The picture of a picture file's bytes; an empty picture when they are no
// picture or one bigger than the bound, which is then not decoded at all.
QPixmap DecodePicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // In megabytes: the decoder itself refuses to make a bigger image, also
    // of a file whose size it cannot tell beforehand.
    reader.setAllocationLimit(int(filesize::kPicture / filesize::kMiB));
    if (const QSize size = reader.size(); size.isValid() && !WithinPictureBound(size)) return {};
    QImage image = reader.read();
    if (image.isNull() || !WithinPictureBound(image.size())) return {};
    return QPixmap::fromImage(std::move(image));
}

// The pictures read last, the latest at the end, each with the bytes of the
// file it was made of: a picture shows in many cells, and each takes the
// one picture instead of a copy of its own.
struct KeptPicture {
    QString path;
    QByteArray bytes;
    QPixmap picture;
};
std::vector<KeptPicture> g_pictures;
constexpr size_t kKeptPictures = 8;

}  // namespace

QPixmap ProgramPicture(const QString& name) {
    const QString path = ProgramFile(name);
    const std::optional<QByteArray> bytes = ReadFileBytes(path, filesize::kPicture);
    if (!bytes) return {};
    // The pictures go with the application.
    static const bool cleared = (qAddPostRoutine([] { g_pictures.clear(); }), true);
    Q_UNUSED(cleared);
    const auto kept =
        std::find_if(g_pictures.begin(), g_pictures.end(), [&](const KeptPicture& k) { return k.path == path; });
    if (kept != g_pictures.end()) {
        KeptPicture same = std::move(*kept);
        g_pictures.erase(kept);
        // A file that changed is decoded anew.
        if (same.bytes == *bytes) {
            g_pictures.push_back(std::move(same));
            return g_pictures.back().picture;
        }
    }
    g_pictures.push_back({path, *bytes, DecodePicture(*bytes)});
    if (g_pictures.size() > kKeptPictures) g_pictures.erase(g_pictures.begin());
    return g_pictures.back().picture;
}

QString InstanceLockPath(const QString& program) {
    const QByteArray key = QFileInfo(AppPath()).absoluteFilePath().toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return QDir(dir).filePath(program + QLatin1Char('-') + hash + QStringLiteral(".lock"));
}

namespace {

// The claim held: the lock's file (or folder) kept open with its lock for the
// life of the process.
int g_claimFd = -1;
bool g_claimRemovesFile = false;
QByteArray g_claimPath;

// The name this process runs under, as a lock file names its holder.
QByteArray OwnProcessName() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return QCoreApplication::applicationName().toUtf8();
    QByteArray path(exe, n);
    if (path.endsWith(" (deleted)")) path.chop(10);
    return path.mid(path.lastIndexOf('/') + 1);
}

// Writes the claim into the lock file in the layout QLockFile reads
// ("pid\nprogram\nhost\n"), so that a QLockFile on the same path sees a
// running holder. Whether it could be written does not matter to the claim,
// which is the lock on the file itself.
void WriteClaim(int fd) {
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n' + OwnProcessName() + '\n' +
                            QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0) return;
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::pwrite(fd, text.constData() + done, size_t(text.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += n;
    }
}

}  // namespace

bool ClaimInstance(const QString& program) {
    const QByteArray path = QFile::encodeName(InstanceLockPath(program));
    // The claim is the kernel's lock (flock) on whatever stands at the lock's
    // place: the lock file, made when missing, or a folder left there. The
    // kernel lets go of it when the copy ends, even by a crash, so what a
    // copy left behind (an empty file, a file naming a gone process, any
    // other bytes, a folder) is claimed as a missing file is, and only a
    // running copy's lock refuses the start. No copy removes or rewrites the
    // file without holding its lock. QLockFile takes the same lock on its
    // file, and removes a lock file it finds stale only under that lock.
    for (int tries = 0; tries < 20; ++tries) {
        bool folder = false;
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        bool writable = fd >= 0;
        if (fd < 0 && errno == EACCES) {
            // A file that this user may not write is locked all the same.
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        } else if (fd < 0 && errno == EISDIR) {
            fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            folder = true;
        } else if (fd < 0 && errno == ELOOP) {
            // A link left at the lock's place is not followed: it goes, and
            // the lock file is made in its place.
            struct stat link {};
            if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode) &&
                (::unlink(path.constData()) == 0 || errno == ENOENT))
                continue;
        }
        // No lock can be made (the runtime folder cannot be written, or
        // something that cannot be opened stands at the lock's place): that
        // says nothing about other copies, and this copy runs without a
        // claim.
        if (fd < 0) return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return false;  // another running copy holds it
            return true;  // the file system has no such locks
        }
        // The copy that held the lock before removes its file as it lets go,
        // and a copy starting now makes a new one: the lock counts only on
        // what still stands at the lock's place.
        struct stat held {}, there {};
        if (::fstat(fd, &held) != 0 || ::lstat(path.constData(), &there) != 0 || held.st_dev != there.st_dev ||
            held.st_ino != there.st_ino) {
            ::close(fd);
            continue;
        }
        if (!folder && writable && S_ISREG(held.st_mode)) WriteClaim(fd);
        g_claimFd = fd;
        g_claimRemovesFile = !folder && S_ISREG(held.st_mode);
        g_claimPath = path;
        return true;
    }
    // What stands at the lock's place changed at every try: copies keep
    // ending and starting, and this one runs without a claim.
    return true;
}

void ReleaseInstance() {
    if (g_claimFd < 0) return;
    // A lock file goes while its lock is still held, so that no copy can take
    // the lock of a file that no longer stands at the lock's place. A folder
    // is the user's and stays.
    if (g_claimRemovesFile) ::unlink(g_claimPath.constData());
    ::close(g_claimFd);
    g_claimFd = -1;
    g_claimPath.clear();
}

bool StartProgram(const QString& path) {
    if (g_startHandler) return g_startHandler(path);
    const QFileInfo fi(path);
    if (!fi.isFile() || !fi.isExecutable()) return false;
    return QProcess::startDetached(fi.absoluteFilePath(), {}, fi.absolutePath());
}

int OpenAddress(const QString& address) {
    if (g_openHandler) return g_openHandler(address);
    const QUrl url = QUrl::fromUserInput(address);
    return QDesktopServices::openUrl(url) ? 42 : 2;
}

void SetStartProgramHandler(std::function<bool(const QString&)> handler) {
    g_startHandler = std::move(handler);
}
void SetOpenAddressHandler(std::function<int(const QString&)> handler) {
    g_openHandler = std::move(handler);
}

QString WithCrLf(QStringView t) {
    QString out;
    out.reserve(t.size() + t.size() / 16);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\n') && (i == 0 || t.at(i - 1) != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += c;
    }
    return out;
}

QString WithLf(QStringView t) {
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1Char('\n');
            if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString ClipboardText() { return WithCrLf(QGuiApplication::clipboard()->text()); }

void SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

namespace {
QString iniLookup(const QString& path, const QString& section, const QString& key, bool* found) {
    *found = false;
    const std::optional<QStringList> read = ReadLines(path, filesize::kIni);
    if (!read) return {};
    bool inSection = false;
    const QStringList& lines = *read;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.startsWith(QLatin1Char(';'))) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 &&
            ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) ||
             (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        *found = true;
        return value.left(254);
    }
    return {};
}
}  // namespace

QString ReadIniValue(const QString& section, const QString& key, const QString& file) {
    const bool bare = !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\'));
    const QString path = bare ? ProgramFile(file) : file;
    if (bare && file.compare(QLatin1String("win.ini"), Qt::CaseInsensitive) == 0 &&
        !QFileInfo::exists(path)) {
        // No win.ini of our own: the regional values are those of the process locale.
        if (section.compare(QLatin1String("intl"), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String("sdecimal"), Qt::CaseInsensitive) == 0) {
            const std::lconv* lc = std::localeconv();
            return lc && lc->decimal_point ? QString::fromLocal8Bit(lc->decimal_point) : QString();
        }
        return {};
    }
    bool found = false;
    return iniLookup(path, section, key, &found);
}

QString DecimalSeparator() { return ReadIniValue(QStringLiteral("intl"), QStringLiteral("sdecimal"), QStringLiteral("win.ini")); }

Hourglass::Hourglass() {
    ++g_hourglassDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass() {
    --g_hourglassDepth;
    QApplication::restoreOverrideCursor();
}

bool HourglassShown() { return g_hourglassDepth > 0; }

void EndProgram() {
    if (g_ending) return;
    g_ending = true;
    ++g_endCount;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
    QCoreApplication::exit(0);
    g_ending = false;
}

int EndProgramCount() { return g_endCount; }

}  // namespace vplat
