#include "support/PrivateSessionBus.h"

namespace vellaro::test {

PrivateSessionBus::PrivateSessionBus() {
    const QString socket = folder_.filePath(QStringLiteral("bus"));
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start(
        QStringLiteral("timeout"),
        {QStringLiteral("120"), QStringLiteral("dbus-daemon"), QStringLiteral("--session"),
         QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
         QStringLiteral("--address=unix:path=") + socket});
    if (daemon_.waitForStarted(10000)) {
        while (address_.isEmpty() && daemon_.waitForReadyRead(20000)) {
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        }
    }
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : connections_) {
        QDBusConnection::disconnectFromBus(name);
    }
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(1000);
    }
}

QDBusConnection PrivateSessionBus::connect(const QString& connectionName) const {
    connections_.append(connectionName);
    return QDBusConnection::connectToBus(address_, connectionName);
}

}  // namespace vellaro::test
