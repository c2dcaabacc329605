// Start-up of the main window: one running copy, the design state of the
// controls, the ban-group buttons, both tables' columns and the decimal
// separator warning.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "main/form1.h"
#include "platform/grid.h"
#include "platform/hoverhelp.h"
#include "platform/listbox.h"
#include "platform/tabcontrol.h"
#include "platform/twips.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/openrecord.h"
#include "tests/support/programfolder.h"

using vplat::MsgBoxScript::shown;

namespace {

const QString kDecimalWarning = QStringLiteral("     A tizedes pont nem PONT (.) !") + QChar(13) +
                                QStringLiteral("Az oddsok megadása nem fog jól működni !");

TEST(StartUp, SecondCopyIsRefusedBeforeItsWindowShows) {
    ProgramFolder folder;
    QLockFile other(vplat::InstanceLockPath(QStringLiteral("Varmolaweb")));
    ASSERT_TRUE(other.tryLock(0));

    Form1 form;
    EXPECT_FALSE(form.Form_Load());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("Varmolaweb márt fut ! "));
    EXPECT_EQ(shown()[0].title, QStringLiteral("Varmolaweb"));
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Exclamation);
    EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
    EXPECT_FALSE(form.isVisible());
    // The refused copy built nothing of the start-up.
    EXPECT_EQ(form.Option2.size(), 1u);
}

// A claim whose text cannot be written (a full disk: every write of the
// process fails) is still a claim: the program starts and holds it.
TEST(StartUp, StartsWhenTheClaimCannotBeWritten) {
    ProgramFolder folder;
    Form1 form;
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.ok());
        EXPECT_TRUE(form.Form_Load());
    }
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.Option2.size(), 20u);
    QLockFile other(vplat::InstanceLockPath(QStringLiteral("Varmolaweb")));
    EXPECT_FALSE(other.tryLock(0));
    Form1 second;
    EXPECT_FALSE(second.Form_Load());
    vplat::ReleaseInstance();
    EXPECT_TRUE(other.tryLock(0));
}

// What may stand at the lock's place when a copy starts: what a copy left
// there (a lock file left empty, unreadable or naming a gone process, a
// folder, a link), or what else came there (a pipe, a socket, a device, a
// file its user may not open, or may only read).
enum class Leftover {
    Nothing,
    EmptyFile,
    Garbage,
    GoneProcess,
    Folder,
    Link,
    LinkToPipe,
    Pipe,
    Socket,
    Device,
    FileOfNoRights,
    ReadOnlyFile,
};

// What the claim makes of it.
enum class Claimed {
    Made,                // a lock file where nothing stood
    AsItStands,          // what stands there carries the lock
    Replaced,            // removed, and a lock file made in its place
    ReplacedUnlessRoot,  // root may open it, and locks it as it stands
};

struct LeftoverCase {
    const char* what;
    Leftover left;
    Claimed claimed;
};

const LeftoverCase kLeftovers[] = {
    {"nothing", Leftover::Nothing, Claimed::Made},
    {"an empty file", Leftover::EmptyFile, Claimed::AsItStands},
    {"a file naming no process", Leftover::Garbage, Claimed::AsItStands},
    {"a file naming a gone process", Leftover::GoneProcess, Claimed::AsItStands},
    {"a folder", Leftover::Folder, Claimed::AsItStands},
    {"a link to a file elsewhere", Leftover::Link, Claimed::Replaced},
    {"a link to a named pipe elsewhere", Leftover::LinkToPipe, Claimed::Replaced},
    {"a named pipe its user may only read", Leftover::Pipe, Claimed::Replaced},
    {"a Unix socket", Leftover::Socket, Claimed::Replaced},
    {"a device (the null device)", Leftover::Device, Claimed::Replaced},
    {"a file of mode 000", Leftover::FileOfNoRights, Claimed::ReplacedUnlessRoot},
    {"a file its user may only read", Leftover::ReadOnlyFile, Claimed::AsItStands},
};

const LeftoverCase& CaseOf(Leftover left) {
    return *std::find_if(std::begin(kLeftovers), std::end(kLeftovers),
                         [&](const LeftoverCase& c) { return c.left == left; });
}

// The user a copy runs as.
struct CopyUser {
    uid_t uid;
    gid_t gid;
};

CopyUser TestsUser() { return {::geteuid(), ::getegid()}; }

// Where the links at the lock's place point.
QString Elsewhere(const QString& path) { return path + QStringLiteral(".elsewhere"); }
QString PipeElsewhere(const QString& path) { return path + QStringLiteral(".pipe"); }

enum class Placed { Yes, Failed, NotHere };

// Puts the leftover at `path`, made by this process; the pipe and the file
// its user may only read belong to `user`, the copies' user. A device can be
// made only with the right to (NotHere without it).
Placed PlaceLeftover(Leftover left, const QString& path, const CopyUser& user) {
    const QByteArray p = QFile::encodeName(path);
    const auto placed = [](bool ok) { return ok ? Placed::Yes : Placed::Failed; };
    switch (left) {
    case Leftover::Nothing:
        return Placed::Yes;
    case Leftover::Folder:
        return placed(QDir().mkpath(path));
    case Leftover::Link:
        return placed(QFile::link(Elsewhere(path), path));
    case Leftover::LinkToPipe: {
        const QByteArray target = QFile::encodeName(PipeElsewhere(path));
        return placed(::mkfifo(target.constData(), 0600) == 0 && ::symlink(target.constData(), p.constData()) == 0);
    }
    case Leftover::Pipe:
        return placed(::mkfifo(p.constData(), 0400) == 0 && ::chmod(p.constData(), 0400) == 0 &&
                      ::chown(p.constData(), user.uid, user.gid) == 0);
    case Leftover::Socket: {
        // Bound and closed: the socket's file stays, and nobody listens.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(p.size()) >= sizeof address.sun_path) return Placed::Failed;
        std::memcpy(address.sun_path, p.constData(), size_t(p.size()));
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool bound = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (s >= 0) ::close(s);
        return placed(bound);
    }
    case Leftover::Device:
        if (::mknod(p.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0) return Placed::Yes;
        return errno == EPERM ? Placed::NotHere : Placed::Failed;
    case Leftover::EmptyFile:
    case Leftover::Garbage:
    case Leftover::GoneProcess:
    case Leftover::FileOfNoRights:
    case Leftover::ReadOnlyFile:
        break;
    }
    QByteArray bytes;
    if (left == Leftover::Garbage) bytes = "\xFF\xFE garbage\n";
    if (left == Leftover::GoneProcess)
        bytes = "999999999\nVarmolaweb\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Placed::Failed;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (left == Leftover::FileOfNoRights) ok = ok && ::fchmod(fd, 0) == 0;
    if (left == Leftover::ReadOnlyFile) ok = ok && ::fchmod(fd, 0400) == 0 && ::fchown(fd, user.uid, user.gid) == 0;
    ::close(fd);
    return placed(ok);
}

// Removes what stands at `path` and at the places its links point to;
// false when something stays.
bool ClearLockPlace(const QString& path) {
    for (const QString& place : {path, Elsewhere(path), PipeElsewhere(path)}) {
        const QByteArray p = QFile::encodeName(place);
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0) {
            if (errno != ENOENT) return false;
            continue;
        }
        if ((S_ISDIR(st.st_mode) ? ::rmdir(p.constData()) : ::unlink(p.constData())) != 0) return false;
    }
    return true;
}

// Clears the lock's place at `path` and puts the leftover of `c` there for
// `user`; `before` is what then stands there. `placed` says NotHere (and
// the output why) when this user cannot make it.
void PutAtLockPlace(const LeftoverCase& c, const QString& path, const CopyUser& user, Placed* placed,
                    struct stat* before) {
    ASSERT_TRUE(ClearLockPlace(path));
    *placed = PlaceLeftover(c.left, path, user);
    if (*placed == Placed::NotHere) {
        std::printf("StartUp: %s cannot be made by this user, and is not tried\n", c.what);
        return;
    }
    ASSERT_EQ(*placed, Placed::Yes);
    ::lstat(QFile::encodeName(path).constData(), before);  // nothing there: left naught
}

// Checks what stands at `path` while a copy running as `user` holds the
// claim; `placed` is what the test put there.
void ExpectClaimed(const LeftoverCase& c, const QString& path, const struct stat& placed, const CopyUser& user) {
    Claimed claimed = c.claimed;
    if (claimed == Claimed::ReplacedUnlessRoot) claimed = user.uid == 0 ? Claimed::AsItStands : Claimed::Replaced;
    struct stat now {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &now), 0) << std::strerror(errno);
    if (claimed == Claimed::AsItStands) {
        EXPECT_EQ(now.st_dev, placed.st_dev);
        EXPECT_EQ(now.st_ino, placed.st_ino);
    } else {
        // A lock file of the copy's own, which it may read and write.
        EXPECT_TRUE(S_ISREG(now.st_mode)) << std::oct << now.st_mode;
        EXPECT_EQ(now.st_uid, user.uid);
        EXPECT_EQ(now.st_mode & 0600, 0600u) << std::oct << now.st_mode;
    }
    // Nothing was followed: no file was made where a link pointed, and the
    // pipe there stands as it was.
    EXPECT_FALSE(QFileInfo::exists(Elsewhere(path)));
    if (c.left == Leftover::LinkToPipe) {
        struct stat pipe {};
        EXPECT_EQ(::lstat(QFile::encodeName(PipeElsewhere(path)).constData(), &pipe), 0);
        EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
    }
}

// Whatever stands at the lock's place, the program starts and claims it: a
// second copy is refused. A file goes with the claim; a folder stays.
TEST(StartUp, StartsWhenNoRunningCopyIsNamedAtTheLocksPlace) {
    const CopyUser me = TestsUser();
    for (const LeftoverCase& c : kLeftovers) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        const QString path = vplat::InstanceLockPath(QStringLiteral("Varmolaweb"));
        Placed placed = Placed::Failed;
        struct stat before {};
        ASSERT_NO_FATAL_FAILURE(PutAtLockPlace(c, path, me, &placed, &before));
        if (placed == Placed::NotHere) continue;
        {
            Form1 form;
            EXPECT_TRUE(form.Form_Load());
            EXPECT_TRUE(shown().empty());
            EXPECT_EQ(form.Option2.size(), 20u);
            ExpectClaimed(c, path, before, me);
            // The fresh lock file names its holder (read only when it is a
            // file: reading a pipe would wait).
            if ((c.claimed == Claimed::Made || c.claimed == Claimed::Replaced) && QFileInfo(path).isFile() &&
                !QFileInfo(path).isSymLink()) {
                qint64 pid = 0;
                QString host, app;
                EXPECT_TRUE(QLockFile(path).getLockInfo(&pid, &host, &app));
                EXPECT_EQ(pid, QCoreApplication::applicationPid());
            }
            Form1 second;
            EXPECT_FALSE(second.Form_Load());
            vplat::MsgBoxScript::clear();
        }
        vplat::ReleaseInstance();
        EXPECT_EQ(QFileInfo(path).isDir(), c.left == Leftover::Folder);
        EXPECT_EQ(QFileInfo::exists(path), c.left == Leftover::Folder);
        EXPECT_TRUE(ClearLockPlace(path));
    }
}

// A pipe of the race below; both ends are closed when it goes.
struct Pipe {
    int fd[2] = {-1, -1};
    bool ok = ::pipe(fd) == 0;
    void close(int end) {
        if (fd[end] >= 0) ::close(fd[end]);
        fd[end] = -1;
    }
    ~Pipe() {
        close(0);
        close(1);
    }
};

// Reads one byte, waiting at most five seconds; '\0' when none came.
char ReadByteWithin5s(int fd) {
    pollfd p{fd, POLLIN, 0};
    char b = 0;
    if (::poll(&p, 1, 5000) != 1 || ::read(fd, &b, 1) != 1) return 0;
    return b;
}

// Reads up to `n` bytes, each within five seconds of the one before.
std::string ReadUpTo(int fd, size_t n) {
    std::string got;
    while (got.size() < n) {
        const char b = ReadByteWithin5s(fd);
        if (b == 0) break;
        got += b;
    }
    return got;
}

// Waits at most five seconds for the copies to end, and kills those still
// running then (a copy that hangs). Returns how many ended cleanly.
int EndCopies(std::vector<pid_t> copies) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int clean = 0;
    while (!copies.empty()) {
        const bool late = std::chrono::steady_clock::now() >= deadline;
        for (auto it = copies.begin(); it != copies.end();) {
            if (late) ::kill(*it, SIGKILL);
            int status = 0;
            const pid_t ended = ::waitpid(*it, &status, late ? 0 : WNOHANG);
            if (ended == 0) {
                ++it;
                continue;
            }
            if (ended == *it && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++clean;
            it = copies.erase(it);
        }
        if (!copies.empty()) ::usleep(1000);
    }
    return clean;
}

// Whether every folder above `folder` lets other users pass; the first
// that does not, in `closed`.
bool OthersMayPass(const QString& folder, QString* closed) {
    for (QDir dir(folder); dir.cdUp();) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir.path()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH)) {
            *closed = dir.path();
            return false;
        }
        if (dir.isRoot()) break;
    }
    return true;
}

// The runtime folder of copies started by the test, in a folder of the
// test's own that other users may pass, and the lock's place in it; the
// user without root's rights the copies run as where rights matter (the
// user "nobody" when the test runs as root and that user may reach the
// folder, else the test's own user).
struct CopiesRuntime {
    QTemporaryDir base;
    QString runtime;
    QByteArray runtimeName;
    QString path;
    CopyUser unprivileged{};

    void make() {
        constexpr CopyUser kNobody{65534, 65534};
        ASSERT_TRUE(base.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0711), 0);
        runtime = base.filePath(QStringLiteral("runtime"));
        runtimeName = QFile::encodeName(runtime);
        ASSERT_TRUE(QDir().mkdir(runtime));
        ASSERT_EQ(::chmod(runtimeName.constData(), 0700), 0);
        path = runtime + QLatin1Char('/') +
               QFileInfo(vplat::InstanceLockPath(QStringLiteral("Varmolaweb"))).fileName();
        const CopyUser me = TestsUser();
        unprivileged = me;
        QString closed;
        if (me.uid != 0)
            std::printf("StartUp: not run as root: every copy runs as this user (uid %u)\n", unsigned(me.uid));
        else if (!OthersMayPass(runtime, &closed))
            std::printf("StartUp: other users cannot pass %s: every copy runs as root\n", qPrintable(closed));
        else
            unprivileged = kNobody;
    }
};

// In a copy just forked: becomes `user`, takes the runtime folder, and
// tells whether its lock's place is `path` (0), or why not ('u' it could
// not become its user, 'p' its lock's place is another).
char BecomeCopy(const CopyUser& user, const QByteArray& runtimeName, const QString& path) {
    if (user.uid != ::geteuid() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
        return 'u';
    qputenv("XDG_RUNTIME_DIR", runtimeName);
    if (vplat::InstanceLockPath(QStringLiteral("Varmolaweb")) != path) return 'p';
    return 0;
}

// Waits for a byte on `fd` (retried when a signal comes).
void AwaitByte(int fd) {
    char b;
    while (::read(fd, &b, 1) < 0 && errno == EINTR) {
    }
}

// Rounds of the race: what stands at the lock's place, and whether the
// copies run as a user without root's rights over it.
struct RaceCase {
    Leftover left;
    bool unprivileged;
    int rounds;
};

const RaceCase kRaces[] = {
    // Mostly the empty file a copy cut off as it wrote its lock leaves.
    {Leftover::EmptyFile, false, 6},
    {Leftover::Nothing, false, 2},
    {Leftover::Garbage, false, 1},
    {Leftover::GoneProcess, false, 1},
    {Leftover::Folder, false, 2},
    {Leftover::Link, false, 2},
    {Leftover::Pipe, false, 2},
    {Leftover::Socket, false, 2},
    // Where the user's rights matter: a pipe it may only read (its open
    // for reading would wait for a writer), a device and a file it cannot
    // open at all, a file it may only read.
    {Leftover::Pipe, true, 3},
    {Leftover::Device, true, 2},
    {Leftover::FileOfNoRights, true, 3},
    {Leftover::ReadOnlyFile, true, 2},
    {Leftover::LinkToPipe, true, 2},
    {Leftover::Socket, true, 1},
};

// Eight copies started at the same moment, each in a process of its own,
// with something standing at the lock's place: exactly one comes up, every
// round, and none hangs. Each copy keeps what it got until all have tried.
// Where the user's rights matter the copies run as the user "nobody"
// (when the test runs as root), in a runtime folder of that user's own.
TEST(StartUp, OfCopiesStartedTogetherExactlyOneComesUp) {
    constexpr int kCopies = 8;
    ProgramFolder folder;
    CopiesRuntime run;
    ASSERT_NO_FATAL_FAILURE(run.make());
    const QString& path = run.path;
    const QByteArray& runtimeName = run.runtimeName;
    const CopyUser me = TestsUser();
    const CopyUser unprivileged = run.unprivileged;

    for (const RaceCase& race : kRaces) {
        const LeftoverCase& c = CaseOf(race.left);
        const CopyUser user = race.unprivileged ? unprivileged : me;
        for (int round = 0; round < race.rounds; ++round) {
            SCOPED_TRACE(testing::Message() << c.what << ", copies of uid " << user.uid << ", round " << round);
            ASSERT_EQ(::chown(runtimeName.constData(), user.uid, user.gid), 0);
            Placed placed = Placed::Failed;
            struct stat before {};
            ASSERT_NO_FATAL_FAILURE(PutAtLockPlace(c, path, user, &placed, &before));
            if (placed == Placed::NotHere) break;
            Pipe go, results, hold;
            ASSERT_TRUE(go.ok && results.ok && hold.ok);
            std::vector<pid_t> copies;
            for (int i = 0; i < kCopies; ++i) {
                const pid_t pid = ::fork();
                if (pid == 0) {
                    // The copy: becomes its user, waits for the start,
                    // claims, tells what it got ('c' claimed, 'r' refused;
                    // 'u' it could not become its user, 'p' its lock's place
                    // is not the test's) and holds it until the test lets go.
                    ::close(go.fd[1]);
                    ::close(results.fd[0]);
                    ::close(hold.fd[1]);
                    char got = BecomeCopy(user, runtimeName, path);
                    AwaitByte(go.fd[0]);
                    if (got == 0) got = vplat::ClaimInstance(QStringLiteral("Varmolaweb")) ? 'c' : 'r';
                    const bool told = ::write(results.fd[1], &got, 1) == 1;
                    AwaitByte(hold.fd[0]);
                    ::_exit(told ? 0 : 1);
                }
                if (pid < 0) break;
                copies.push_back(pid);
            }
            go.close(0);
            results.close(1);
            hold.close(0);
            go.close(1);  // all start now
            const std::string got = ReadUpTo(results.fd[0], copies.size());
            const auto claimed = std::count(got.begin(), got.end(), 'c');
            const auto refused = std::count(got.begin(), got.end(), 'r');
            if (claimed == 1) ExpectClaimed(c, path, before, user);
            hold.close(1);
            const int cleanExits = EndCopies(copies);
            ASSERT_EQ(int(copies.size()), kCopies);
            EXPECT_EQ(cleanExits, kCopies);
            EXPECT_EQ(claimed, 1) << "the copies got \"" << got << '"';
            EXPECT_EQ(refused, kCopies - 1) << "the copies got \"" << got << '"';
        }
    }
    EXPECT_TRUE(ClearLockPlace(path));
}

// The pipes of the copy that claims between another copy's steps.
int g_betweenResults = -1;
int g_betweenHold = -1;
pid_t g_betweenCopy = -1;

// Run by the first copy just before it looks at the lock's place by its
// place alone: a second copy starts, claims, tells, and holds its claim
// until the test lets go; the first copy goes on once the claim is made.
void ClaimInBetween() {
    Pipe claimed;
    const pid_t pid = ::fork();
    if (pid == 0) {
        claimed.close(0);
        const char got = vplat::ClaimInstance(QStringLiteral("Varmolaweb")) ? 'c' : 'r';
        const bool told = ::write(g_betweenResults, &got, 1) == 1 && ::write(claimed.fd[1], &got, 1) == 1;
        AwaitByte(g_betweenHold);
        ::_exit(told ? 0 : 1);
    }
    g_betweenCopy = pid;
    claimed.close(1);
    if (pid > 0) AwaitByte(claimed.fd[0]);
}

// A copy's opens are refused by what stands at the lock's place (a link,
// a file its user may not open); before it looks at that by its place
// alone, another copy removes it and makes and locks its own lock file
// there. That claim refuses the first copy, and its lock file stays.
TEST(StartUp, AClaimMadeWhileACopyLooksAtTheLocksPlaceRefusesThatCopy) {
    ProgramFolder folder;
    CopiesRuntime run;
    ASSERT_NO_FATAL_FAILURE(run.make());
    const struct {
        Leftover left;
        CopyUser user;
    } cases[] = {{Leftover::Link, TestsUser()}, {Leftover::FileOfNoRights, run.unprivileged}};
    for (const auto& c : cases) {
        const LeftoverCase& what = CaseOf(c.left);
        SCOPED_TRACE(testing::Message() << what.what << ", copies of uid " << c.user.uid);
        if (c.left == Leftover::FileOfNoRights && c.user.uid == 0) {
            std::printf("StartUp: the copies run as root, who may open a file of no rights: not tried\n");
            continue;
        }
        ASSERT_EQ(::chown(run.runtimeName.constData(), c.user.uid, c.user.gid), 0);
        Placed placed = Placed::Failed;
        struct stat before {};
        ASSERT_NO_FATAL_FAILURE(PutAtLockPlace(what, run.path, c.user, &placed, &before));
        Pipe results, hold;
        ASSERT_TRUE(results.ok && hold.ok);
        const pid_t first = ::fork();
        if (first == 0) {
            results.close(0);
            hold.close(1);
            char got = BecomeCopy(c.user, run.runtimeName, run.path);
            if (got == 0) {
                g_betweenResults = results.fd[1];
                g_betweenHold = hold.fd[0];
                BeforeNextOpen(QFile::encodeName(run.path), O_PATH, ClaimInBetween);
                got = vplat::ClaimInstance(QStringLiteral("Varmolaweb")) ? 'c' : 'r';
            }
            const bool told = ::write(results.fd[1], &got, 1) == 1;
            AwaitByte(hold.fd[0]);
            int status = 0;
            const bool secondEnded = g_betweenCopy <= 0 || (::waitpid(g_betweenCopy, &status, 0) == g_betweenCopy &&
                                                            WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ::_exit(told && secondEnded ? 0 : 1);
        }
        ASSERT_GT(first, 0);
        results.close(1);
        hold.close(0);
        // The second copy tells first: it claimed; then the first: refused.
        const std::string got = ReadUpTo(results.fd[0], 2);
        struct stat now {};
        const bool standing = ::lstat(QFile::encodeName(run.path).constData(), &now) == 0;
        hold.close(1);
        EXPECT_EQ(EndCopies({first}), 1);
        EXPECT_EQ(got, "cr");
        ASSERT_TRUE(standing) << "the lock file of the claim was removed";
        EXPECT_TRUE(S_ISREG(now.st_mode)) << std::oct << now.st_mode;
        EXPECT_EQ(now.st_uid, c.user.uid);
    }
    EXPECT_TRUE(ClearLockPlace(run.path));
}

TEST(StartUp, FirstCopyHoldsTheClaimUntilItEnds) {
    ProgramFolder folder;
    Form1 first;
    ASSERT_TRUE(first.Form_Load());
    QLockFile other(vplat::InstanceLockPath(QStringLiteral("Varmolaweb")));
    EXPECT_FALSE(other.tryLock(0));
    // The lock file names the holder, as QLockFile reads it.
    qint64 pid = 0;
    QString host, app;
    ASSERT_TRUE(other.getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_EQ(host, QSysInfo::machineHostName());
    vplat::ReleaseInstance();
    EXPECT_TRUE(other.tryLock(0));
}

TEST(StartUp, ClaimOfACrashedCopyIsTakenOver) {
    ProgramFolder folder;
    {
        // The lock file a copy leaves behind when it dies: its process is gone.
        QFile f(vplat::InstanceLockPath(QStringLiteral("Varmolaweb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("999999999\nVarmolaweb\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    Form1 form;
    EXPECT_TRUE(form.Form_Load());
    EXPECT_TRUE(shown().empty());
}

struct DecimalCase {
    const char* iniText;  // nullptr: no win.ini in the program folder
    bool warned;
};

void PrintTo(const DecimalCase& c, std::ostream* os) {
    *os << (c.iniText ? QString::fromLatin1(c.iniText).toHtmlEscaped().replace("\r", "\\r").replace("\n", "\\n").toStdString()
                      : std::string("no win.ini"));
}

class DecimalSeparatorWarning : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalSeparatorWarning, IsShownUnlessTheSeparatorIsAPoint) {
    ProgramFolder folder(QString{});
    const DecimalCase c = GetParam();
    const std::string oldLocale = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    if (c.iniText) folder.writeWinIni(QString::fromLatin1(c.iniText));

    Form1 form;
    EXPECT_TRUE(form.Form_Load());
    std::setlocale(LC_NUMERIC, oldLocale.c_str());

    if (!c.warned) {
        EXPECT_TRUE(shown().empty());
        return;
    }
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, kDecimalWarning);
    EXPECT_EQ(shown()[0].icon, vplat::MsgIcon::Exclamation);
    EXPECT_EQ(shown()[0].buttons, vplat::MsgButtons::Ok);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Morvik-Soft/2018"));
    // The start-up goes on after the warning.
    EXPECT_EQ(form.Option2.size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(
    WinIni, DecimalSeparatorWarning,
    ::testing::Values(DecimalCase{"[intl]\r\nsDecimal=.\r\n", false},
                      DecimalCase{"[intl]\r\nsDecimal=,\r\n", true},
                      DecimalCase{"[Intl]\nSDECIMAL = .\n", false},  // names without regard to case
                      DecimalCase{"[intl]\r\nsList=;\r\n", true},     // entry missing
                      DecimalCase{"[other]\r\nsDecimal=.\r\n", true}, // section missing
                      DecimalCase{"[intl]\r\nsDecimal=\r\n", true},   // empty value
                      DecimalCase{"[intl]\r\nsDecimal=..\r\n", true},
                      DecimalCase{nullptr, false}));  // no win.ini: the locale's separator, "." in C

class StartedWindow : public ::testing::Test {
protected:
    ProgramFolder folder;
    Form1 form;
    void SetUp() override { ASSERT_TRUE(form.Form_Load()); }
};

TEST_F(StartedWindow, TwentyBanGroupButtonsInOneRow) {
    ASSERT_EQ(form.Option2.size(), 20u);
    for (int k = 1; k <= 20; ++k) {
        QRadioButton* o = form.Option2[size_t(k - 1)];
        SCOPED_TRACE(k);
        EXPECT_EQ(o->text(), QString::number(k));
        EXPECT_EQ(vplat::LeftTw(o), 45 + 505 * (k - 1));
        EXPECT_EQ(vplat::TopTw(o), 195);
        EXPECT_EQ(vplat::WidthTw(o), 500);
        EXPECT_EQ(o->parentWidget(), form.SSFrame1);
        EXPECT_FALSE(o->isHidden());
        EXPECT_EQ(o->isChecked(), k == 1);
    }
    // They form one group: choosing another leaves only that one selected.
    form.Option2[6]->click();
    EXPECT_FALSE(form.Option2[0]->isChecked());
    EXPECT_TRUE(form.Option2[6]->isChecked());
    // The three option groups of the window do not touch each other.
    form.Option1[1]->click();
    form.Option3[1]->click();
    EXPECT_TRUE(form.Option2[6]->isChecked());
    EXPECT_TRUE(form.Option1[1]->isChecked());
    EXPECT_FALSE(form.Option1[0]->isChecked());
    EXPECT_TRUE(form.Option3[1]->isChecked());
    EXPECT_FALSE(form.Option3[0]->isChecked());
}

TEST_F(StartedWindow, BothTablesHaveTheirColumns) {
    using vplat::GridAlign;
    for (vplat::Grid* g : {form.Grid1, form.Grid2}) {
        SCOPED_TRACE(g->objectName().toStdString());
        EXPECT_EQ(g->Rows(), 1001);
        EXPECT_EQ(g->Cols(), 5);
        const QString headers[5] = {QStringLiteral(" Ssz."), QStringLiteral("Azonos."), QStringLiteral("Er."),
                                    QStringLiteral("Odds"), QStringLiteral("Cs.")};
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(g->TextMatrix(0, c), headers[c]);
            EXPECT_EQ(g->FixedAlignment(c), GridAlign::Center);
        }
        EXPECT_EQ(g->ColAlignment(1), GridAlign::Left);
        EXPECT_EQ(g->ColAlignment(2), GridAlign::Left);
        EXPECT_EQ(g->ColAlignment(3), GridAlign::Center);
        EXPECT_EQ(g->ColAlignment(4), GridAlign::Left);
        EXPECT_EQ(g->ColWidth(1), 1000);
        EXPECT_EQ(g->ColWidth(2), 500);
        EXPECT_EQ(g->ColWidth(3), 800);
        EXPECT_EQ(g->RowHeight(0), 320);
    }
    EXPECT_EQ(form.Grid1->RowHeight(1), 250);
    EXPECT_EQ(form.Grid1->RowHeight(1000), 250);
    EXPECT_EQ(form.Grid2->RowHeight(1), vplat::Grid::kDefaultRowHeight);
    // The alignment reaches what the cells show.
    form.Grid1->SetTextMatrix(1, 3, QStringLiteral("2.10"));
    const QModelIndex odds = form.Grid1->model()->index(0, 2);
    EXPECT_EQ(odds.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    const QModelIndex id = form.Grid1->model()->index(0, 0);
    EXPECT_EQ(id.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

TEST_F(StartedWindow, KeyAndWinningRowsScrollOverThreeKeyListWidths) {
    EXPECT_EQ(vplat::WidthTw(form.List1), 4065);
    EXPECT_EQ(form.List1->HorizontalExtent(), 813);
    // The winning rows are narrower but get the same extent.
    EXPECT_EQ(form.List12->HorizontalExtent(), 813);
    EXPECT_LT(form.List12->width(), form.List1->width());
}

TEST_F(StartedWindow, StaysOnTopAndStartsInItsDesignState) {
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.width(), vplat::Px(10275));
    EXPECT_EQ(form.height(), vplat::Px(9435));
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("   Varmola -  ")));
    EXPECT_TRUE(form.windowTitle().endsWith(QString(52, QLatin1Char(' ')) + QStringLiteral("Morvik-Soft/2018")));
    EXPECT_EQ(form.FixCount, 0);

    EXPECT_TRUE(form.Check3->isChecked());
    EXPECT_TRUE(form.Check4->isChecked());
    EXPECT_FALSE(form.Check5->isChecked());
    EXPECT_FALSE(form.Check2->isChecked());
    EXPECT_TRUE(form.Option1[0]->isChecked());
    EXPECT_FALSE(form.Option1[1]->isChecked());
    EXPECT_TRUE(form.Option3[0]->isChecked());
    EXPECT_FALSE(form.Option3[1]->isChecked());
    EXPECT_TRUE(form.Text1->text().isEmpty());
    EXPECT_TRUE(form.Text2->text().isEmpty());
    EXPECT_EQ(form.SSTab1->Tab(), 0);
    EXPECT_EQ(form.SSTab2->Tab(), 0);
    EXPECT_FALSE(form.Frame1->isHidden());
    EXPECT_TRUE(form.SSPanel1->Caption().isEmpty());

    // Every button is enabled; only the ban check's button is hidden.
    const auto buttons = form.findChildren<QPushButton*>();
    EXPECT_EQ(buttons.size(), 39);
    for (QPushButton* b : buttons) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(b->isHidden(), b == form.Command11) << b->objectName().toStdString();
    }

    // Lists: which are shown, which sorted, and the counters empty.
    for (vplat::ListBox* l : {form.List2, form.List4, form.List7, form.List8, form.List9, form.List10,
                              form.List13, form.List14})
        EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
    for (vplat::ListBox* l : {form.List1, form.List3, form.List5, form.List6, form.List11, form.List12})
        EXPECT_FALSE(l->isHidden()) << l->objectName().toStdString();
    for (vplat::ListBox* l : form.findChildren<vplat::ListBox*>()) {
        EXPECT_EQ(l->Sorted(), l == form.List2 || l == form.List6) << l->objectName().toStdString();
        EXPECT_EQ(l->ListCount(), 0);
        EXPECT_EQ(l->selectionMode(), QAbstractItemView::SingleSelection);
    }
    for (QLabel* l : {form.Label1, form.Label2, form.Label3, form.Label9, form.Label10, form.Label11})
        EXPECT_TRUE(l->text().isEmpty());
}

TEST_F(StartedWindow, CountersAndSelectionCaptionsAreBlue) {
    const QColor blue(0, 0, 255);
    for (QLabel* l : {form.Label1, form.Label3, form.Label7, form.Label8, form.Label10, form.Label11})
        EXPECT_EQ(l->palette().color(QPalette::WindowText), blue) << l->objectName().toStdString();
    EXPECT_TRUE(form.Label1->font().bold());
}

TEST_F(StartedWindow, CaptionsOfTheButtonsStandAsDesigned) {
    const std::pair<QPushButton*, const char*> captions[] = {
        {form.Command1, "Vágólap betöltése"},  {form.Command2, "Konvertálás"},
        {form.Command5, "Kilép"},              {form.Command9, "Kijelolés töröl"},
        {form.Command21, "Eredményt megadva "}, {form.Command24, "1"},
        {form.Command13, "2"},                 {form.Command8, "3"},
        {form.Command30, "12"},                {form.Command25, "Vágólap hozzáfűzés"},
        {form.Command38, "?"},                 {form.Command39, "Szűrés"}};
    for (const auto& [b, text] : captions) EXPECT_EQ(b->text(), QString::fromUtf8(text));
    EXPECT_TRUE(form.Command2->font().bold());
    EXPECT_TRUE(form.Command5->font().bold());
    EXPECT_TRUE(form.Command23->font().bold());
    EXPECT_TRUE(form.Command25->font().bold());
    EXPECT_FALSE(form.Command1->font().bold());
    // Key buttons "1" to "6" and "7" to "12" share their left edges.
    const int lefts[6] = {390, 1350, 2355, 3345, 4365, 5340};
    QPushButton* row1[6] = {form.Command24, form.Command13, form.Command8, form.Command14, form.Command15, form.Command17};
    QPushButton* row2[6] = {form.Command18, form.Command26, form.Command27, form.Command28, form.Command29, form.Command30};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vplat::LeftTw(row1[i]), lefts[i]);
        EXPECT_EQ(vplat::LeftTw(row2[i]), lefts[i]);
        EXPECT_EQ(vplat::TopTw(row1[i]), 6930);
        EXPECT_EQ(vplat::TopTw(row2[i]), 7455);
    }
}

}  // namespace
