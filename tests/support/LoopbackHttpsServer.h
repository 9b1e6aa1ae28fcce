#pragma once

#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslServer>

#include <functional>

class QSslSocket;

namespace vellaro::test {

// An HTTPS server on 127.0.0.1 with a self-signed certificate made for the test (openssl).
// Each request's target is recorded and answered by the responder; connections close after
// a few seconds on their own.
class LoopbackHttpsServer : public QObject {
public:
    using Responder = std::function<void(QSslSocket* socket, const QByteArray& target)>;

    LoopbackHttpsServer();
    ~LoopbackHttpsServer() override;

    quint16 port() const;
    // Client settings that trust this server's certificate and nothing else.
    QSslConfiguration clientConfiguration() const;
    void setResponder(Responder responder) { responder_ = std::move(responder); }
    QList<QByteArray> targets() const { return targets_; }

    // Writes a whole answer and closes the connection after it.
    static void reply(QSslSocket* socket, int status, const QByteArray& body,
                      const QByteArray& contentType = "application/json");

private:
    void accept();

    TempFolder folder_;
    QSslCertificate certificate_;
    QSslServer server_;
    Responder responder_;
    QList<QByteArray> targets_;
};

}  // namespace vellaro::test
