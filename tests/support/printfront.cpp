#include "tests/support/printfront.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

bool SendAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}
bool SendAll(int fd, const QByteArray& bytes) { return SendAll(fd, bytes.constData(), bytes.size()); }

int ConnectTo(const QByteArray& path) {
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path)) return -1;
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One request as it comes in: its head, then its body (of a length, or in
// chunks), read as far as the bytes go.
struct Request {
    enum class Part { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer } part = Part::Head;
    QByteArray head;
    bool needsBody = false;
    qint64 left = 0;  // bytes of the body (or of the chunk) still to come
    QByteArray data;  // the first bytes of the body, unchunked (the IPP operation)
    qint64 bodyBytes = 0;
    bool authorized = true;
};

}  // namespace

struct PrintFront::Connection {
    int client = -1;
    int server = -1;
    ~Connection() {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
    }
};

PrintFront::PrintFront(const QByteArray& scheduler, std::vector<Rule> rules)
    : scheduler_(scheduler), rules_(std::move(rules)), seen_(rules_.size(), 0) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/varmola-front-XXXXXX"));
    dir.setAutoRemove(false);
    if (!dir.isValid()) return;
    folder_ = dir.path();
    path_ = QFile::encodeName(folder_ + QStringLiteral("/front.sock"));
    sockaddr_un address{};
    if (size_t(path_.size()) >= sizeof(address.sun_path)) return;
    address.sun_family = AF_UNIX;
    std::copy(path_.begin(), path_.end(), address.sun_path);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 64) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        return;
    }
    acceptor_ = std::thread([this] { acceptLoop(); });
}

PrintFront::~PrintFront() {
    stopping_ = true;
    if (wake_[1] >= 0) ::write(wake_[1], "x", 1);
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : servers_) t.join();
    if (listener_ >= 0) ::close(listener_);
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
    if (!folder_.isEmpty()) QDir(folder_).removeRecursively();
}

void PrintFront::requirePassword(const QByteArray& user, const QByteArray& password) {
    std::lock_guard lock(mutex_);
    authorization_ = "Basic " + (user + ':' + password).toBase64();
}

std::vector<int> PrintFront::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void PrintFront::acceptLoop() {
    while (!stopping_) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) break;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        auto connection = std::make_shared<Connection>();
        connection->client = client;
        std::lock_guard lock(mutex_);
        servers_.emplace_back([this, connection] { serve(connection); });
    }
}

bool PrintFront::decide(int kind, Act* act) {
    std::lock_guard lock(mutex_);
    requests_.push_back(kind);
    for (size_t i = 0; i < rules_.size(); ++i) {
        if (rules_[i].kind != kind) continue;
        if (++seen_[i] == rules_[i].occurrence) {
            *act = rules_[i].act;
            return true;
        }
    }
    return false;
}

void PrintFront::serve(std::shared_ptr<Connection> c) {
    if (!scheduler_.isEmpty()) {
        c->server = ConnectTo(scheduler_);
        if (c->server < 0) return;
    }
    QByteArray authorization;
    {
        std::lock_guard lock(mutex_);
        authorization = authorization_;
    }
    bool silent = scheduler_.isEmpty();  // this connection gets no answer
    bool armed = false;                  // StopAll once the answer comes
    qint64 midway = -1;                  // body bytes still passed on before the drop
    Request r;
    QByteArray in, held;  // bytes not yet handled; a request's bytes held back until its kind is known
    bool kindKnown = false;
    bool pass = true;  // the current request is passed on

    // Acts on the kind of the current request once it is known; false when
    // the connection is to close now.
    auto onKind = [&](int kind) {
        kindKnown = true;
        if (!r.authorized) {
            pass = false;
            std::lock_guard lock(mutex_);
            requests_.push_back(kind);
            return true;
        }
        Act act;
        if (!decide(kind, &act)) return true;
        switch (act) {
        case Act::Silence: silent = true; return true;
        case Act::Drop: return false;
        case Act::DropMidway: midway = 512; return true;
        case Act::StopAll: armed = true; return true;
        }
        return true;
    };
    // Passes bytes of the current request on (those held back first).
    auto passOn = [&](const QByteArray& bytes) {
        if (silent || stoppedAll_ || !pass || c->server < 0) return true;
        return SendAll(c->server, bytes);
    };
    // Handles what came from the client so far; false when the connection
    // is to close.
    auto handle = [&]() -> bool {
        for (;;) {
            if (r.part == Request::Part::Head) {
                const qsizetype end = in.indexOf("\r\n\r\n");
                if (end < 0) return true;
                QByteArray head = in.left(end + 4);
                in.remove(0, end + 4);
                r = Request();
                kindKnown = false;
                pass = true;
                // The head without its authorization, which is checked here.
                QList<QByteArray> lines = head.split('\n');
                const QByteArray method = lines.value(0).split(' ').value(0).trimmed();
                bool chunked = false;
                qint64 length = 0;
                QByteArray given;
                for (qsizetype i = lines.size() - 1; i > 0; --i) {
                    const QByteArray line = lines[i].trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon <= 0) continue;
                    const QByteArray name = line.left(colon).trimmed().toLower();
                    const QByteArray value = line.mid(colon + 1).trimmed();
                    if (name == "content-length") length = value.toLongLong();
                    if (name == "transfer-encoding" && value.toLower().contains("chunked")) chunked = true;
                    if (name == "authorization") {
                        given = value;
                        lines.removeAt(i);
                    }
                }
                r.head = lines.join('\n');
                if (!authorization.isEmpty() && given != authorization) r.authorized = false;
                if (chunked) {
                    r.part = Request::Part::ChunkSize;
                } else if (length > 0) {
                    r.part = Request::Part::Body;
                    r.left = length;
                } else {
                    // No body: a GET, or an empty request.
                    if (!onKind(method == "GET" || method == "HEAD" ? kGet : 0)) return false;
                    if (!passOn(r.head)) return false;
                    if (!r.authorized) goto refuse;
                    continue;
                }
                held = r.head;
                continue;
            }
            // The body, as far as it came.
            {
                QByteArray raw;
                bool done = false;
                for (;;) {
                    if (r.part == Request::Part::Body || r.part == Request::Part::ChunkData) {
                        const qint64 n = std::min<qint64>(r.left, in.size());
                        if (n == 0 && r.left > 0) break;
                        const QByteArray piece = in.left(n);
                        in.remove(0, n);
                        raw += piece;
                        if (r.data.size() < 4) r.data += piece.left(4 - r.data.size());
                        r.bodyBytes += n;
                        r.left -= n;
                        if (r.left == 0) {
                            if (r.part == Request::Part::Body) {
                                done = true;
                                break;
                            }
                            r.part = Request::Part::ChunkEnd;
                        }
                    } else if (r.part == Request::Part::ChunkEnd) {
                        if (in.size() < 2) break;
                        raw += in.left(2);
                        in.remove(0, 2);
                        r.part = Request::Part::ChunkSize;
                    } else if (r.part == Request::Part::ChunkSize) {
                        const qsizetype end = in.indexOf("\r\n");
                        if (end < 0) break;
                        const QByteArray line = in.left(end + 2);
                        in.remove(0, end + 2);
                        raw += line;
                        bool ok = false;
                        r.left = line.trimmed().split(';').value(0).toLongLong(&ok, 16);
                        if (!ok) return false;
                        r.part = r.left == 0 ? Request::Part::Trailer : Request::Part::ChunkData;
                    } else if (r.part == Request::Part::Trailer) {
                        const qsizetype end = in.indexOf("\r\n");
                        if (end < 0) break;
                        raw += in.left(end + 2);
                        in.remove(0, end + 2);
                        if (end == 0) {
                            done = true;
                            break;
                        }
                    }
                }
                if (!kindKnown) {
                    held += raw;
                    if (r.data.size() < 4 && !done) return true;
                    const int kind = r.data.size() >= 4 ? (uchar(r.data[2]) << 8 | uchar(r.data[3])) : 0;
                    if (!onKind(kind)) return false;
                    raw = held;
                    held.clear();
                }
                if (midway >= 0) {
                    // Passed on in part, then the connection goes.
                    passOn(raw.left(midway));
                    return false;
                }
                if (!passOn(raw)) return false;
                if (!done) return true;
                r.part = Request::Part::Head;
                if (!r.authorized) goto refuse;
                continue;
            }
        refuse:
            if (!silent) {
                ++refusals_;
                static const QByteArray kRefusal = "HTTP/1.1 401 Unauthorized\r\n"
                                                   "WWW-Authenticate: Basic realm=\"CUPS\"\r\n"
                                                   "Content-Type: text/plain\r\n"
                                                   "Content-Length: 0\r\n\r\n";
                if (!SendAll(c->client, kRefusal)) return false;
            }
            r.part = Request::Part::Head;
        }
    };

    char buffer[65536];
    while (!stopping_) {
        pollfd fds[3] = {{c->client, POLLIN, 0}, {c->server, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) continue;
        if (fds[2].revents) return;
        if (fds[0].revents) {
            const ssize_t n = ::read(c->client, buffer, sizeof buffer);
            if (n <= 0) return;
            if (silent || stoppedAll_) continue;  // read and let go
            in.append(buffer, n);
            if (!handle()) return;
        }
        if (c->server >= 0 && fds[1].revents) {
            const ssize_t n = ::read(c->server, buffer, sizeof buffer);
            if (n <= 0) return;
            if (silent || stoppedAll_) continue;
            if (!SendAll(c->client, buffer, n)) return;
            if (armed) stoppedAll_ = true;
        }
    }
}
