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

// Removes what stands at the lock's place when it is still `seen`, the
// thing the copy examined there, which the caller keeps open meanwhile:
// kept open, its number (st_dev, st_ino) cannot be given to a file made
// after it, so the same number means the same thing. A copy thus removes
// only what it examined, never a lock file another copy made in its place
// in the meantime. The look and the removal are made under an exclusive
// lock (flock) on the lock's folder itself, which every removal at the
// lock's place takes: while one copy holds it, nothing can go from the
// lock's place (a lock file is made only where nothing stands, and its
// holder removes only its own lock file, never such a thing), so what the
// copy found there under that lock is what it removes. True when `seen` no
// longer stands there (removed now, or before); false when it could not be
// removed (the folder cannot be written or locked).
bool RemoveFromLocksPlace(const QByteArray& path, const struct stat& seen) {
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folderPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const QByteArray name = path.mid(slash + 1);
    const int folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    // The lock is held for a look and a removal; another program that keeps
    // it does not hold this copy up for more than two seconds.
    for (int waited = 0; ::flock(folder, LOCK_EX | LOCK_NB) != 0; ++waited) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= 2000) {
            ::close(folder);
            return false;
        }
        ::usleep(1000);
    }
    struct stat now {};
    bool gone = true;  // gone already, or something else stands there now
    if (::fstatat(folder, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0) {
        if (now.st_dev == seen.st_dev && now.st_ino == seen.st_ino)
            gone = ::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT;
    } else {
        gone = errno == ENOENT;
    }
    ::close(folder);  // lets go of the folder's lock
    return gone;
}

}  // namespace

bool ClaimInstance(const QString& program) {
    const QByteArray path = QFile::encodeName(InstanceLockPath(program));
    // The claim is the kernel's lock (flock) on whatever stands at the lock's
    // place: the lock file, made when missing, or a folder left there. The
    // kernel lets go of it when the copy ends, even by a crash, so what a
    // copy left behind (an empty file, a file naming a gone process, any
    // other bytes, a folder) is claimed as a missing file is, and only a
    // running copy's lock refuses the start. No copy rewrites or removes a
    // lock file it can open without holding its lock. QLockFile takes the
    // same lock on its file, and removes a lock file it finds stale only
    // under that lock.
    //
    // What cannot carry the claim (a link, a pipe, a socket, a device, a
    // file this user may not open) is removed and a lock file made in its
    // place: the lock's folder is the user's own. No copy ever holds a
    // claim on such a thing, so removing it takes no claim away, and
    // RemoveFromLocksPlace removes only the very thing the copy examined,
    // never the lock file another copy made in its place meanwhile.
    // Nothing at the lock's place is followed (O_NOFOLLOW) or waited on
    // (O_NONBLOCK: a pipe opens at once); fstat of what was opened tells
    // what it is.
    constexpr int kOpen = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    for (int tries = 0; tries < 20; ++tries) {
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | kOpen, 0600);
        const bool writable = fd >= 0;
        // No lock file can be made: the runtime folder is missing.
        if (fd < 0 && errno == ENOENT) return true;
        int readError = 0;
        if (fd < 0) {
            // A file this user may not write is locked all the same, and so
            // is a folder.
            fd = ::open(path.constData(), O_RDONLY | kOpen);
            readError = errno;
            // What stood there is gone (another copy removed it), or nothing
            // stands there and the folder cannot be written to make it: the
            // next try tells.
            if (fd < 0 && readError == ENOENT) continue;
        }
        // What cannot be opened at all (a link, a socket, a file of no
        // rights for this user) is held by its place alone while it is
        // examined.
        const bool opened = fd >= 0;
        if (!opened) fd = ::open(path.constData(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT) continue;
        // No lock can be made (the runtime folder cannot be searched): that
        // says nothing about other copies, and this copy runs without a
        // claim.
        if (fd < 0) return true;
        struct stat held {};
        if (::fstat(fd, &held) != 0) {
            ::close(fd);
            return true;
        }
        const bool lockable = S_ISREG(held.st_mode) || S_ISDIR(held.st_mode);
        // What is examined by its place may not be what refused the opens
        // above: another copy may have removed that (a link, a file of no
        // rights) and made its own lock file there in between. The refusal
        // counts only when the examined thing itself refuses, opened through
        // its descriptor; when it opens, the place changed, and the next try
        // tells (it locks that lock file, or is refused by its holder).
        if (!opened && lockable) {
            const QByteArray itself = "/proc/self/fd/" + QByteArray::number(fd);
            const int again = ::open(itself.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
            if (again >= 0) {
                ::close(again);
                ::close(fd);
                continue;
            }
            if (errno != ENOENT) readError = errno;  // without /proc the opens above tell
        }
        if (!lockable || (!opened && S_ISREG(held.st_mode) && readError == EACCES)) {
            const bool removed = RemoveFromLocksPlace(path, held);
            ::close(fd);
            if (removed) continue;
            return true;  // the folder cannot be written: no lock can be made
        }
        // A folder that cannot be opened, or a file that cannot be opened
        // for another reason than this user's rights, stays as it is: no
        // lock can be made.
        if (!opened) {
            ::close(fd);
            return true;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return false;  // another running copy holds it
            return true;  // the file system has no such locks
        }
        // The copy that held the lock before removes its file as it lets go,
        // and a copy starting now makes a new one: the lock counts only on
        // what still stands at the lock's place.
        struct stat there {};
        if (::lstat(path.constData(), &there) != 0 || held.st_dev != there.st_dev || held.st_ino != there.st_ino) {
            ::close(fd);
            continue;
        }
        if (writable) WriteClaim(fd);
        g_claimFd = fd;
        g_claimRemovesFile = S_ISREG(held.st_mode);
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
