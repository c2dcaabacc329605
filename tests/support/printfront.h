// A stand-in in front of the print scheduler, inside the test program: it
// listens on a Unix socket of its own (point CUPS_SERVER at path()) and
// passes the requests it gets on to the scheduler behind it, unless a rule
// says otherwise for a request of some kind: it stays silent from there on,
// drops the connection, drops it halfway through the request, stops
// answering altogether once the request was answered (a stopped
// scheduler), holds the answer back for a while, passes it on a byte at a
// time, or answers itself: with an error status, a web page, bytes that
// make no answer, or an answer without end. With no scheduler behind it, it
// never answers at all. With a password set it answers every request
// without that password "401 Unauthorized" (Basic), as a print system that
// wants one; or it asks every request for a Kerberos sign-in (Negotiate).
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PrintFront {
public:
    // The kind of a request: its IPP operation (0x0005 Create-Job, 0x0006
    // Send-Document, 0x000B Get-Printer-Attributes, 0x4001 CUPS-Get-Default,
    // ...), or kGet for a plain GET (the printer's model file).
    static constexpr int kGet = 0x10000;
    // A rule for requests of any kind.
    static constexpr int kAny = -1;

    enum class Act {
        Silence,     // the request is not passed on; the connection stays silent
        Drop,        // the connection is closed as the request comes
        DropMidway,  // the request is passed on in part (its head and a few bytes); then closed
        StopAll,     // the request is passed on; once its answer came, no connection gets another
        Hold,        // the request is passed on; its answer is held back `value` ms
        Trickle,     // the request is passed on; its answer goes a byte every `value` ms
        Status,      // answered here with the IPP status `value`
        WebPage,     // answered here with a web page
        Garbage,     // answered here with an IPP answer whose bytes make no sense
        Endless,     // answered here without end (a model file, or an IPP answer), its length not given
        Huge,        // answered here without end, a length of 4 GiB declared
        Entries,     // a model answered here: `value` KiB of the shortest entries ("*a:b")
    };
    struct Rule {
        int kind;
        Act act;
        int occurrence = 1;  // the request of that kind it acts on (1: the first; 0: every one)
        int value = 0;
    };

    // In front of the scheduler at `scheduler` (a Unix socket path; empty:
    // no scheduler, nothing is ever answered).
    explicit PrintFront(const QByteArray& scheduler, std::vector<Rule> rules = {});
    ~PrintFront();
    PrintFront(const PrintFront&) = delete;
    PrintFront& operator=(const PrintFront&) = delete;

    // Requests (of these kinds; none given: of every kind) need the password
    // of `user` (Basic authentication); the header is taken away before a
    // request is passed on.
    void requirePassword(const QByteArray& user, const QByteArray& password, std::vector<int> kinds = {});
    // Requests need a Kerberos sign-in ("Negotiate"), which no test has.
    void requireNegotiate();

    QByteArray path() const { return path_; }
    bool ok() const { return listener_ >= 0; }
    // The kinds of the requests that came, in order.
    std::vector<int> requests() const;
    // How many requests were answered "401 Unauthorized".
    int refusals() const { return refusals_; }
    // How many bytes of answers without end were sent.
    qint64 endlessBytes() const { return endlessBytes_; }

private:
    struct Connection;
    void acceptLoop();
    void serve(std::shared_ptr<Connection> connection);
    bool decide(int kind, Act* act, int* value);

    QByteArray scheduler_;
    std::vector<Rule> rules_;
    QByteArray path_;
    QString folder_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};  // written to stop every thread
    std::atomic<bool> stopping_{false};
    std::atomic<bool> stoppedAll_{false};
    std::atomic<int> refusals_{0};
    std::atomic<qint64> endlessBytes_{0};
    QByteArray authorization_;  // "Basic ..." expected, empty: none
    std::vector<int> guarded_;  // the kinds of request that need it, empty: every kind
    bool negotiate_ = false;
    mutable std::mutex mutex_;
    std::vector<int> requests_;
    std::vector<int> seen_;  // per rule, the requests of its kind seen
    std::thread acceptor_;
    std::vector<std::thread> servers_;
};
