// A named pipe put where a program expects a file, and a watchdog for the
// code that reads it. A reader that waited for someone to write into the
// pipe would hang the test for ever; when the code has not come back within
// the time limit, the watchdog opens the pipe for writing and closes it
// again, which lets a waiting reader go on (it reads an empty file), and the
// check fails instead of hanging.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class NamedPipe {
public:
    explicit NamedPipe(const QString& path) : path_(QFile::encodeName(path)) {
        ok_ = ::mkfifo(path_.constData(), 0600) == 0;
    }
    bool ok() const { return ok_; }

    // Runs `read` on this thread; true when it came back on its own, false
    // when the watchdog had to let it go on.
    bool returnsAlone(const std::function<void()>& read,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        std::atomic<bool> done{false};
        std::atomic<bool> released{false};
        std::thread watchdog([&] {
            const auto deadline = std::chrono::steady_clock::now() + limit;
            while (!done) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    // Succeeds only while a reader has the pipe open or waits
                    // to open it.
                    const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        released = true;
                        ::close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        read();
        done = true;
        watchdog.join();
        return !released;
    }

private:
    QByteArray path_;
    bool ok_ = false;
};
