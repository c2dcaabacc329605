/*
 * Puts its own open() before the C library's to note chosen paths and to run one action ahead of a
 * matching open. The record's names, paths and switch are process-wide, so a second OpenRecord
 * would replace the first one's names and empty its list.
 */
#include "tests/support/openrecord.h"

#include <QFile>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>

#include <atomic>
#include <cstdarg>
#include <mutex>

namespace {
std::atomic<bool> g_active{false};
std::mutex g_lock;
QStringList g_names;
QStringList g_paths;

// The action before an open, while armed.
std::atomic<bool> g_armed{false};
QByteArray g_armedPath;
int g_armedFlags = 0;
void (*g_armedAction)() = nullptr;

void Note(const char* path) {
    if (!path) return;
    const QString p = QFile::decodeName(path);
    const std::lock_guard<std::mutex> lock(g_lock);
    // Just the last part is compared: "/a/b.conf" is kept for the name "b.conf". The path is noted
    // before the open is tried, so a failed one is kept too.
    if (g_names.contains(p.section(u'/', -1))) g_paths << p;
}
}  // namespace

// The C library's open(): noted while a record lives, then handed on.
extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (g_active.load()) Note(path);
    if (g_armed.load() && (flags & g_armedFlags) == g_armedFlags && g_armedPath == path) {
        // Disarmed first, so an open of the same path inside the action does not start it again.
        g_armed = false;
        g_armedAction();
    }
    using Open = int (*)(const char*, int, ...);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    return next ? next(path, flags, mode) : int(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

OpenRecord::OpenRecord(QStringList names) {
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        g_names = std::move(names);
        g_paths.clear();
    }
    g_active = true;
}

OpenRecord::~OpenRecord() { g_active = false; }

QStringList OpenRecord::paths() const {
    const std::lock_guard<std::mutex> lock(g_lock);
    return g_paths;
}

void BeforeNextOpen(const QByteArray& path, int flags, void (*action)()) {
    // Disarmed while the three fields change, and armed last.
    g_armed = false;
    g_armedPath = path;
    g_armedFlags = flags;
    g_armedAction = action;
    g_armed = true;
}
