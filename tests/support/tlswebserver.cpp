#include "tests/support/tlswebserver.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>

#include <future>

namespace {

// A certificate of the tests' own for localhost and 127.0.0.1, signed by
// itself, valid until 2126, and its key.
constexpr char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBmjCCAUGgAwIBAgIUEEZ30laplnDBnoL9zr94kDX8JqowCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTI2MTIxODAwNTAwOVoYDzIxMjYxMTI0
MDA1MDA5WjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQfez9rGHaE+VPXcZTS5lG30JBjm/k5HN8j9L7QVpbd3N6ByPq21BaL
zlnwyFR1Ij/K4cmr/zvYbBaDVeVwImhHo28wbTAdBgNVHQ4EFgQUhcDjhfT9dXym
WuW+/88sQrbAlqMwHwYDVR0jBBgwFoAUhcDjhfT9dXymWuW+/88sQrbAlqMwDwYD
VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARhwR/AAABgglsb2NhbGhvc3QwCgYIKoZI
zj0EAwIDRwAwRAIgODQ2gcqtQnSUam4CaMCWfdsM2YC+ik4feskb18tqBKUCIE/V
HKy6m518g6Qp9ykTuug7OV67XJrPigKzqEpnSZ9x
-----END CERTIFICATE-----
)";
constexpr char kKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg4WHqMPA5OnpItXDO
OMI+H3kbIqJzOZl46zfcnGjV+dahRANCAAQfez9rGHaE+VPXcZTS5lG30JBjm/k5
HN8j9L7QVpbd3N6ByPq21BaLzlnwyFR1Ij/K4cmr/zvYbBaDVeVwImhH
-----END PRIVATE KEY-----
)";

constexpr char kPage[] =
    "<!DOCTYPE html>\n<html><head><title>Router</title></head><body><h1>Bejelentkez\xC3\xA9s</h1>"
    "<form method=\"post\"><input name=\"jelszo\" type=\"password\"></form></body></html>\n";

}  // namespace

TlsWebServer::TlsWebServer(Answer answer) {
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    thread_.reset(QThread::create([this, &listening, answer] {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(QByteArray(kCertificate), QSsl::Pem));
        configuration.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec, QSsl::Pem));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        QSslServer server;
        server.setSslConfiguration(configuration);
        QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                auto* tls = static_cast<QSslSocket*>(socket);
                auto head = std::make_shared<QByteArray>();
                QObject::connect(tls, &QSslSocket::readyRead, tls, [this, tls, head, answer] {
                    *head += tls->readAll();
                    if (!head->contains("\r\n\r\n")) return;
                    const QByteArray page(kPage);
                    if (answer == Answer::Password)
                        tls->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"printer\"\r\n"
                                   "Content-Length: 0\r\nConnection: close\r\n\r\n");
                    else
                        tls->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                   QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
                    ++answered_;
                    head->clear();
                    tls->disconnectFromHost();
                });
                QObject::connect(tls, &QSslSocket::disconnected, tls, &QObject::deleteLater);
                QObject::connect(tls, &QSslSocket::sslErrors, tls, [tls] { tls->ignoreSslErrors(); });
            }
        });
        const bool bound = server.listen(QHostAddress::LocalHost, 0);
        listening.set_value(bound ? server.serverPort() : 0);
        if (!bound) return;
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
    }));
    thread_->start();
    port_ = port.get();
}

TlsWebServer::~TlsWebServer() {
    while (thread_->isRunning()) {
        if (QEventLoop* loop = loop_) QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
        thread_->wait(50);
    }
}
