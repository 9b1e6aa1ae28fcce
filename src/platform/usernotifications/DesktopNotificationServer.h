#pragma once

#include "platform/usernotifications/DesktopNotification.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <optional>

namespace vellaro {

// The desktop's notification server, org.freedesktop.Notifications on the session bus. Calls
// block the calling thread (never longer than the timeout) and may come from any thread.
class DesktopNotificationServer : public QObject {
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

    explicit DesktopNotificationServer(QDBusConnection connection = QDBusConnection::sessionBus(),
                                       int timeoutMs = 5000, QObject* parent = nullptr);

    // A server answers on the bus.
    bool answers() const;
    QStringList capabilities() const;
    // The server's number for the notification, none when it did not take it.
    std::optional<quint32> notify(const DesktopNotification& notification) const;
    void closeNotification(quint32 id) const;

signals:
    void actionInvoked(quint32 id, const QString& actionKey);
    void notificationClosed(quint32 id, quint32 reason);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QDBusMessage call(const QString& method, const QList<QVariant>& arguments) const;

    QDBusConnection connection_;
    int timeoutMs_;
};

}  // namespace vellaro
