#include "tests/support/flushfault.h"

#include <QByteArray>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {
std::atomic<bool> g_active{false};
std::atomic<int> g_flushes{0};
std::atomic<int> g_failures{0};
std::mutex g_nameLock;
QString g_folder;

// Whether the flush of this open file is to fail: the folder of a file
// written without a name yet is its folder too ("folder/#123 (deleted)").
bool Fails(int fd) {
    const std::lock_guard<std::mutex> lock(g_nameLock);
    if (g_folder.isEmpty()) return true;
    const QString path = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    return QFileInfo(path).absolutePath() == QFileInfo(g_folder).canonicalFilePath();
}
}  // namespace

// The flush every save of the programs makes (and the toolkit's own): in a
// test program that uses FlushFault this one takes the place of the C
// library's, failing while a fault is set and otherwise handing on to it.
extern "C" int fdatasync(int fd) {
    if (g_active.load()) {
        ++g_flushes;
        if (Fails(fd)) {
            ++g_failures;
            errno = EIO;
            return -1;
        }
    }
    using Flush = int (*)(int);
    static const Flush next = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "fdatasync"));
    return next ? next(fd) : int(syscall(SYS_fdatasync, fd));
}

FlushFault::FlushFault(const QString& folder) {
    {
        const std::lock_guard<std::mutex> lock(g_nameLock);
        g_folder = folder;
    }
    g_flushes = 0;
    g_failures = 0;
    g_active = true;
}

FlushFault::~FlushFault() { g_active = false; }

int FlushFault::flushes() const { return g_flushes.load(); }
int FlushFault::failures() const { return g_failures.load(); }
