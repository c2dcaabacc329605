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
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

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

// How the head of a message (its lines, the request or status line first)
// frames its body: the length it declares (-1: none), and whether the body
// comes in chunks.
struct Framing {
    qint64 length = -1;
    bool chunked = false;
};
Framing FramingOf(const QList<QByteArray>& lines) {
    Framing framing;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (name == "content-length") framing.length = value.toLongLong();
        if (name == "transfer-encoding" && value.contains("chunked")) framing.chunked = true;
    }
    return framing;
}

// The body of a message (a request or an answer) as it comes in: of a
// declared length, in chunks, or all that follows up to the connection's
// end (an answer that declares neither).
class Body {
public:
    enum class Kind { None, Length, Chunked, ToClose };
    void begin(Kind kind, qint64 length = 0) {
        kind_ = kind;
        left_ = length;
        part_ = kind == Kind::Chunked ? Part::ChunkSize : Part::Data;
    }
    // Whether a body is still coming.
    bool active() const { return kind_ != Kind::None; }
    // Takes what came of the body at the front of `in`, as far as whole
    // parts of it go; the body's own bytes, unchunked, go to `payload` (when
    // given). How many bytes of `in` it took, the rest belonging to what
    // follows; -1 for a chunk size that is no number.
    qsizetype take(QByteArrayView in, QByteArray* payload) {
        qsizetype at = 0;
        while (active()) {
            const QByteArrayView rest = in.sliced(at);
            if (kind_ == Kind::ToClose || part_ == Part::Data) {
                const qsizetype n = kind_ == Kind::ToClose ? rest.size() : qsizetype(std::min<qint64>(left_, rest.size()));
                if (payload) payload->append(rest.first(n));
                at += n;
                left_ -= n;
                if (kind_ == Kind::ToClose || left_ > 0) break;
                if (kind_ == Kind::Length)
                    kind_ = Kind::None;
                else
                    part_ = Part::ChunkEnd;
                continue;
            }
            // A line: the end of a chunk's data, a chunk's size, or a line
            // of the trailer.
            const qsizetype end = rest.indexOf("\r\n");
            if (end < 0) break;
            const QByteArray line = rest.first(end).toByteArray().trimmed();
            at += end + 2;
            if (part_ == Part::ChunkEnd) {
                part_ = Part::ChunkSize;
            } else if (part_ == Part::ChunkSize) {
                bool ok = false;
                left_ = line.split(';').value(0).trimmed().toLongLong(&ok, 16);
                if (!ok) return -1;
                part_ = left_ == 0 ? Part::Trailer : Part::Data;
            } else if (line.isEmpty()) {
                kind_ = Kind::None;  // the trailer's end
            }
        }
        return at;
    }

private:
    enum class Part { Data, ChunkEnd, ChunkSize, Trailer };
    Kind kind_ = Kind::None;
    Part part_ = Part::Data;
    qint64 left_ = 0;  // bytes of the body (or of the chunk) still to come
};

// One request as it comes in: its head, then its body, read as far as the
// bytes go.
struct Request {
    QByteArray head;
    Body body;
    QByteArray data;  // the first bytes of the body, unchunked (the IPP operation)
    bool authorized = true;
};

// Where an answer of the scheduler ends: after its head when it declares
// no body, after the length it declares, or after its last chunk. An answer
// that declares neither ends when its connection does.
class AnswerEnd {
public:
    // Takes the next bytes of answers; true when an answer ended in them.
    bool feed(const QByteArray& bytes) {
        pending_ += bytes;
        bool ended = false;
        for (;;) {
            if (body_.active()) {
                const qsizetype taken = body_.take(pending_, nullptr);
                if (taken < 0) {
                    // A chunk size that is no number: this answer's end is
                    // not known.
                    pending_.clear();
                    return ended;
                }
                pending_.remove(0, taken);
                if (body_.active()) return ended;
                ended = true;
                continue;
            }
            const qsizetype end = pending_.indexOf("\r\n\r\n");
            if (end < 0) return ended;
            const QByteArray head = pending_.left(end + 4);
            pending_.remove(0, end + 4);
            const QByteArray status = head.left(10).toLower();
            if (status.startsWith("http/1.1 1") || status.startsWith("http/1.0 1")) continue;  // interim
            const Framing framing = FramingOf(head.split('\n'));
            if (framing.chunked)
                body_.begin(Body::Kind::Chunked);
            else if (framing.length > 0)
                body_.begin(Body::Kind::Length, framing.length);
            else if (framing.length < 0)
                body_.begin(Body::Kind::ToClose);
            else
                ended = true;
        }
    }

private:
    QByteArray pending_;  // bytes of a head or a line not yet whole
    Body body_;
};

// An IPP attribute as it stands in a message.
QByteArray IppAttribute(char tag, const QByteArray& name, const QByteArray& value) {
    QByteArray b;
    b += tag;
    b += char(name.size() >> 8);
    b += char(name.size() & 0xFF);
    b += name;
    b += char(value.size() >> 8);
    b += char(value.size() & 0xFF);
    b += value;
    return b;
}

// The start of an IPP answer with this status to the request of this
// number: its operation attributes, the group not ended.
QByteArray IppAnswerStart(int status, const QByteArray& requestId) {
    QByteArray b;
    b += char(2);
    b += char(0);
    b += char(status >> 8);
    b += char(status & 0xFF);
    b += requestId.leftJustified(4, '\0', true);
    b += char(0x01);
    b += IppAttribute(0x47, "attributes-charset", "utf-8");
    b += IppAttribute(0x48, "attributes-natural-language", "en");
    return b;
}

QByteArray HttpAnswer(const QByteArray& type, const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// What the stand-in answers itself for a request of this kind (and number),
// and, for an answer without end, the bytes that follow again and again.
struct OwnAnswer {
    QByteArray start;
    QByteArray again;
};
OwnAnswer AnswerOfItsOwn(PrintFront::Act act, int value, int kind, const QByteArray& requestId) {
    using Act = PrintFront::Act;
    switch (act) {
    case Act::Status:
        return {HttpAnswer("application/ipp", IppAnswerStart(value, requestId) +
                                                  IppAttribute(0x41, "status-message", "The server is busy.") + '\x03'),
                {}};
    case Act::WebPage:
        return {HttpAnswer("text/html; charset=utf-8",
                           "<!DOCTYPE html>\n<html><head><title>Nyomtat\xC3\xB3</title></head>"
                           "<body><h1>\xC3\x9C" "dv\xC3\xB6z\xC3\xB6lj\xC3\xBCk!</h1></body></html>\n"),
                {}};
    case Act::Garbage: {
        QByteArray junk = IppAnswerStart(0x3F00, requestId);
        junk.truncate(8);
        for (int i = 0; i < 300; ++i) junk += char((i * 73 + 41) & 0xFF);
        return {HttpAnswer("application/ipp", junk), {}};
    }
    case Act::Endless:
    case Act::Huge: {
        const QByteArray length = act == Act::Huge ? "Content-Length: 4294967296\r\n" : "Connection: close\r\n";
        if (kind == PrintFront::kGet) {
            QByteArray line = "*% " + QByteArray(1000, 'x') + '\n';
            return {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" + length + "\r\n*PPD-Adobe: \"4.3\"\n",
                    line.repeated(64)};
        }
        return {"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n" + length + "\r\n" +
                    IppAnswerStart(0, requestId) + char(0x04),
                IppAttribute(0x41, "printer-info", QByteArray(1000, 'x')).repeated(64)};
    }
    case Act::Entries:
        return {HttpAnswer("text/plain", "*PPD-Adobe: \"4.3\"\n" + QByteArray("*a:b\n").repeated(value * 1024 / 5)), {}};
    default: return {};
    }
}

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

void PrintFront::requirePassword(const QByteArray& user, const QByteArray& password, std::vector<int> kinds) {
    std::lock_guard lock(mutex_);
    authorization_ = "Basic " + (user + ':' + password).toBase64();
    guarded_ = std::move(kinds);
}

void PrintFront::requireNegotiate() {
    std::lock_guard lock(mutex_);
    negotiate_ = true;
    authorization_ = "Negotiate (none)";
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

bool PrintFront::decide(int kind, Act* act, int* value) {
    std::lock_guard lock(mutex_);
    requests_.push_back(kind);
    for (size_t i = 0; i < rules_.size(); ++i) {
        if (rules_[i].kind != kind && rules_[i].kind != kAny) continue;
        ++seen_[i];
        if (rules_[i].occurrence == 0 || seen_[i] == rules_[i].occurrence) {
            *act = rules_[i].act;
            *value = rules_[i].value;
            return true;
        }
    }
    return false;
}

void PrintFront::serve(std::shared_ptr<Connection> c) {
    using Clock = std::chrono::steady_clock;
    if (!scheduler_.isEmpty()) {
        c->server = ConnectTo(scheduler_);
        if (c->server < 0) return;
    }
    QByteArray authorization;
    bool negotiate;
    std::vector<int> guarded;
    {
        std::lock_guard lock(mutex_);
        authorization = authorization_;
        negotiate = negotiate_;
        guarded = guarded_;
    }
    bool silent = scheduler_.isEmpty();  // this connection gets no answer
    bool armed = false;                  // StopAll once the answer came whole
    AnswerEnd answerEnd;
    qint64 midway = -1;  // body bytes still passed on before the drop
    Request r;
    QByteArray in, held;  // bytes not yet handled; a request's bytes held back until its kind is known
    bool kindKnown = false;
    bool pass = true;  // the current request is passed on
    int kind = 0;
    // The answer of the current request: as it comes, held back, or a
    // byte at a time; or one of the stand-in's own (`own`, sent once the
    // request is in, `again` after it without end).
    Act answerAct = Act::Drop;  // none of Hold and Trickle: passed on as it comes
    int answerValue = 0;
    std::optional<Clock::time_point> releaseAt;
    Clock::time_point nextByteAt = Clock::now();
    QByteArray toClient;
    std::optional<OwnAnswer> own;
    bool endless = false;

    // Acts on the kind of the current request once it is known; false when
    // the connection is to close now.
    auto onKind = [&](int k) {
        kindKnown = true;
        kind = k;
        answerAct = Act::Drop;
        releaseAt.reset();
        if (!guarded.empty() && std::find(guarded.begin(), guarded.end(), k) == guarded.end()) r.authorized = true;
        if (!r.authorized) {
            pass = false;
            std::lock_guard lock(mutex_);
            requests_.push_back(k);
            return true;
        }
        Act act;
        int value = 0;
        if (!decide(k, &act, &value)) return true;
        switch (act) {
        case Act::Silence: silent = true; return true;
        case Act::Drop: return false;
        case Act::DropMidway: midway = 512; return true;
        case Act::StopAll: armed = true; return true;
        case Act::Hold:
        case Act::Trickle:
            answerAct = act;
            answerValue = value;
            return true;
        case Act::Status:
        case Act::WebPage:
        case Act::Garbage:
        case Act::Endless:
        case Act::Huge:
        case Act::Entries:
            pass = false;
            own = AnswerOfItsOwn(act, value, k, r.data.mid(4, 4));
            return true;
        }
        return true;
    };
    // Passes bytes of the current request on (those held back first).
    auto passOn = [&](const QByteArray& bytes) {
        if (silent || stoppedAll_ || !pass || c->server < 0) return true;
        return SendAll(c->server, bytes);
    };
    // The request is in: a refusal, or the stand-in's own answer, goes out.
    auto answerHere = [&]() {
        if (!r.authorized) {
            if (silent) return true;
            ++refusals_;
            toClient += negotiate ? QByteArray("HTTP/1.1 401 Unauthorized\r\n"
                                               "WWW-Authenticate: Negotiate\r\n"
                                               "Content-Length: 0\r\n\r\n")
                                  : QByteArray("HTTP/1.1 401 Unauthorized\r\n"
                                               "WWW-Authenticate: Basic realm=\"CUPS\"\r\n"
                                               "Content-Type: text/plain\r\n"
                                               "Content-Length: 0\r\n\r\n");
        } else if (own) {
            if (toClient.isEmpty())
                toClient = std::move(own->start);
            else
                toClient += own->start;
            endless = !own->again.isEmpty();
            if (!endless) own.reset();
        }
        return true;
    };
    // Handles what came from the client so far; false when the connection
    // is to close.
    auto handle = [&]() -> bool {
        for (;;) {
            if (!r.body.active()) {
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
                const Framing framing = FramingOf(lines);
                QByteArray given;
                for (qsizetype i = lines.size() - 1; i > 0; --i) {
                    const QByteArray line = lines[i].trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon <= 0 || line.left(colon).trimmed().toLower() != "authorization") continue;
                    given = line.mid(colon + 1).trimmed();
                    lines.removeAt(i);
                }
                r.head = lines.join('\n');
                if (!authorization.isEmpty() && given != authorization) r.authorized = false;
                if (framing.chunked) {
                    r.body.begin(Body::Kind::Chunked);
                } else if (framing.length > 0) {
                    r.body.begin(Body::Kind::Length, framing.length);
                } else {
                    // No body: a GET, or an empty request.
                    if (!onKind(method == "GET" || method == "HEAD" ? kGet : 0)) return false;
                    if (!passOn(r.head)) return false;
                    if (!answerHere()) return false;
                    continue;
                }
                held = r.head;
                continue;
            }
            // The body, as far as it came.
            QByteArray payload;
            const qsizetype taken = r.body.take(in, &payload);
            if (taken < 0) return false;
            QByteArray raw = in.left(taken);
            in.remove(0, taken);
            if (r.data.size() < 8) r.data += payload.left(8 - r.data.size());
            const bool done = !r.body.active();
            if (!kindKnown) {
                held += raw;
                if (r.data.size() < 8 && !done) return true;
                const int k = r.data.size() >= 4 ? (uchar(r.data[2]) << 8 | uchar(r.data[3])) : 0;
                if (!onKind(k)) return false;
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
            if (!answerHere()) return false;
        }
    };
    // Sends what is due to the client: as it came, once held long enough,
    // or its next byte; false when the client went.
    auto sendDue = [&]() {
        if (toClient.isEmpty()) return true;
        const Clock::time_point now = Clock::now();
        if (answerAct == Act::Hold && (!releaseAt || now < *releaseAt)) return true;
        if (answerAct == Act::Trickle) {
            if (now < nextByteAt) return true;
            nextByteAt = now + std::chrono::milliseconds(answerValue);
            const bool ok = SendAll(c->client, toClient.left(1));
            toClient.remove(0, 1);
            return ok;
        }
        const bool ok = SendAll(c->client, toClient);
        toClient.clear();
        return ok;
    };

    // Sends everything still due as it falls due; false when the client
    // went.
    auto drain = [&]() {
        while (!toClient.isEmpty() && !stopping_) {
            if (!sendDue()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };

    char buffer[65536];
    while (!stopping_) {
        if (!sendDue()) return;
        // Wake for the next byte held back or trickled.
        int timeout = -1;
        if (!toClient.isEmpty()) {
            const Clock::time_point due = answerAct == Act::Hold && releaseAt ? *releaseAt : nextByteAt;
            timeout = int(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count() + 1));
        }
        pollfd fds[3] = {{c->client, short(POLLIN | (endless ? POLLOUT : 0)), 0},
                         {c->server, POLLIN, 0},
                         {wake_[0], POLLIN, 0}};
        if (::poll(fds, 3, timeout) < 0) continue;
        if (fds[2].revents) return;
        if (endless && (fds[0].revents & POLLOUT) && toClient.isEmpty()) {
            const ssize_t n = ::send(c->client, own->again.constData(), size_t(own->again.size()),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;
            if (n > 0) {
                endlessBytes_ += n;
                // The rest of the piece goes first next time.
                own->again = own->again.mid(n) + own->again.left(n);
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(c->client, buffer, sizeof buffer);
            if (n <= 0) return;
            if (silent || stoppedAll_) continue;  // read and let go
            in.append(buffer, n);
            if (!handle()) return;
        }
        if (c->server >= 0 && fds[1].revents) {
            const ssize_t n = ::read(c->server, buffer, sizeof buffer);
            if (n <= 0) {
                // The scheduler ended the connection: what it sent goes out
                // as due, then the connection ends.
                drain();
                return;
            }
            if (silent || stoppedAll_) continue;
            const QByteArray bytes(buffer, n);
            if (answerAct == Act::Hold && !releaseAt)
                releaseAt = Clock::now() + std::chrono::milliseconds(answerValue);
            toClient += bytes;
            if (answerEnd.feed(bytes) && armed) {
                // The answer goes out whole; then nothing more.
                if (!drain()) return;
                stoppedAll_ = true;
            }
        }
    }
}
