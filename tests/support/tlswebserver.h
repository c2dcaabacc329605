// A web server that speaks TLS on a port of localhost, on a thread of its
// own: whatever it is asked, it answers with a web page and ends the
// connection; or it asks every request for a password it never takes
// ("401 Unauthorized", Basic). It stands at a printer's address (ipps://)
// where no printer but a web server answers.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

class QThread;
class QEventLoop;

class TlsWebServer {
public:
    enum class Answer { WebPage, Password };
    explicit TlsWebServer(Answer answer = Answer::WebPage);
    ~TlsWebServer();
    TlsWebServer(const TlsWebServer&) = delete;
    TlsWebServer& operator=(const TlsWebServer&) = delete;

    bool ok() const { return port_ != 0; }
    quint16 port() const { return port_; }
    // How many requests it answered.
    int answered() const { return answered_; }

private:
    std::unique_ptr<QThread> thread_;
    std::atomic<QEventLoop*> loop_{nullptr};
    quint16 port_ = 0;
    std::atomic<int> answered_{0};
};
