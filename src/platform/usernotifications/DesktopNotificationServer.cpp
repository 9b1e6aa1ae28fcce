#include "platform/usernotifications/DesktopNotificationServer.h"

#include <QDBusMessage>

namespace vellaro {

namespace {
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
}

DesktopNotificationServer::DesktopNotificationServer(QDBusConnection connection, int timeoutMs,
                                                     QObject* parent)
    : QObject(parent), connection_(std::move(connection)), timeoutMs_(timeoutMs) {
    if (connection_.isConnected()) {
        connection_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                            SLOT(onActionInvoked(uint, QString)));
        connection_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                            SLOT(onNotificationClosed(uint, uint)));
    }
}

QDBusMessage DesktopNotificationServer::call(const QString& method,
                                             const QList<QVariant>& arguments) const {
    if (!connection_.isConnected()) {
        return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                         QStringLiteral("No session bus"));
    }
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return connection_.call(message, QDBus::Block, timeoutMs_);
}

bool DesktopNotificationServer::answers() const {
    return call(QStringLiteral("GetServerInformation"), {}).type() == QDBusMessage::ReplyMessage;
}

QStringList DesktopNotificationServer::capabilities() const {
    const QDBusMessage reply = call(QStringLiteral("GetCapabilities"), {});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().constFirst().toStringList();
}

std::optional<quint32> DesktopNotificationServer::notify(const DesktopNotification& n) const {
    const QDBusMessage reply =
        call(QStringLiteral("Notify"),
             {n.appName, QVariant::fromValue<uint>(n.replacesId), n.appIcon, n.summary, n.body,
              n.actions, n.hints, QVariant::fromValue<int>(n.expireTimeout)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return reply.arguments().constFirst().toUInt();
}

void DesktopNotificationServer::closeNotification(quint32 id) const {
    call(QStringLiteral("CloseNotification"), {QVariant::fromValue<uint>(id)});
}

void DesktopNotificationServer::onActionInvoked(uint id, const QString& actionKey) {
    emit actionInvoked(id, actionKey);
}

void DesktopNotificationServer::onNotificationClosed(uint id, uint reason) {
    emit notificationClosed(id, reason);
}

}  // namespace vellaro
