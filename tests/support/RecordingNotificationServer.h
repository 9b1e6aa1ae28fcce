#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <vector>

namespace vellaro::test {

// A desktop notification server of the test's own on a bus: it records the Notify and
// CloseNotification calls, offers the capabilities it is given and emits ActionInvoked and
// NotificationClosed on request. It answers on a thread of its own, so the test's main thread
// may block while the program calls it.
class RecordingNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0;
    };

    RecordingNotificationServer(QDBusConnection bus, QStringList capabilities);
    ~RecordingNotificationServer() override;

    bool registered() const { return registered_; }
    std::vector<Call> calls() const;
    QList<uint> closed() const;
    // Waits (serving this thread's events) until n Notify calls came; false at the time limit.
    bool waitForCalls(std::size_t n, int timeoutMs = 10000) const;

    void emitActionInvoked(uint id, const QString& action);
    void emitNotificationClosed(uint id, uint reason);

public slots:
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection bus_;
    QStringList capabilities_;
    QThread thread_;
    bool registered_ = false;
    mutable QMutex mutex_;
    std::vector<Call> calls_;
    QList<uint> closed_;
    uint nextId_ = 1;
};

}  // namespace vellaro::test
