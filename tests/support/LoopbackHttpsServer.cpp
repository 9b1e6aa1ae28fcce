#include "support/LoopbackHttpsServer.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

#include <stdexcept>

namespace vellaro::test {

LoopbackHttpsServer::LoopbackHttpsServer() {
    const QString key = folder_.filePath(QStringLiteral("key.pem"));
    const QString cert = folder_.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        throw std::runtime_error("openssl could not make a test certificate");
    }
    QFile keyFile(key);
    QFile certFile(cert);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("test certificate missing");
    }
    certificate_ = QSslCertificate(certFile.readAll(), QSsl::Pem);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate_);
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(config);
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] { accept(); });
    if (!server_.listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("test server cannot listen");
    }
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    server_.close();
}

quint16 LoopbackHttpsServer::port() const {
    return server_.serverPort();
}

QSslConfiguration LoopbackHttpsServer::clientConfiguration() const {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates({certificate_});
    return config;
}

void LoopbackHttpsServer::accept() {
    while (QTcpSocket* pending = server_.nextPendingConnection()) {
        auto* socket = static_cast<QSslSocket*>(pending);
        socket->setParent(this);
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, head] {
            if (head->endsWith("\r\n\r\n")) {
                socket->readAll();
                return;
            }
            head->append(socket->readAll());
            if (!head->contains("\r\n\r\n")) {
                return;
            }
            const QList<QByteArray> requestLine = head->left(head->indexOf("\r\n")).split(' ');
            const QByteArray target = requestLine.size() > 1 ? requestLine[1] : QByteArray();
            targets_.append(target);
            *head = "\r\n\r\n";
            if (responder_) {
                responder_(socket, target);
            }
        });
    }
}

void LoopbackHttpsServer::reply(QSslSocket* socket, int status, const QByteArray& body,
                                const QByteArray& contentType) {
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n";
    answer += "Content-Type: " + contentType + "\r\n";
    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    answer += "Connection: close\r\n\r\n";
    answer += body;
    socket->write(answer);
    socket->disconnectFromHost();
}

}  // namespace vellaro::test
