#include "support/RecordingNotificationServer.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QMetaObject>

namespace vellaro::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

RecordingNotificationServer::RecordingNotificationServer(QDBusConnection bus,
                                                         QStringList capabilities)
    : bus_(std::move(bus)), capabilities_(std::move(capabilities)) {
    // Calls are answered on the server's own thread, where it also registers.
    thread_.start();
    moveToThread(&thread_);
    QMetaObject::invokeMethod(
        this,
        [this] {
            registered_ = bus_.registerObject(kPath, this,
                                              QDBusConnection::ExportAllSlots |
                                                  QDBusConnection::ExportAllSignals) &&
                          bus_.registerService(kService);
        },
        Qt::BlockingQueuedConnection);
}

RecordingNotificationServer::~RecordingNotificationServer() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            bus_.unregisterService(kService);
            bus_.unregisterObject(kPath);
            moveToThread(QCoreApplication::instance()->thread());
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

std::vector<RecordingNotificationServer::Call> RecordingNotificationServer::calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
}

QList<uint> RecordingNotificationServer::closed() const {
    QMutexLocker lock(&mutex_);
    return closed_;
}

bool RecordingNotificationServer::waitForCalls(std::size_t n, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    while (calls().size() < n) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QString RecordingNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                          QString& specVersion) {
    vendor = QStringLiteral("Vellaro tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("recording-server");
}

QStringList RecordingNotificationServer::GetCapabilities() {
    return capabilities_;
}

uint RecordingNotificationServer::Notify(const QString& appName, uint replacesId,
                                         const QString& appIcon, const QString& summary,
                                         const QString& body, const QStringList& actions,
                                         const QVariantMap& hints, int expireTimeout) {
    QMutexLocker lock(&mutex_);
    const uint id = replacesId != 0 ? replacesId : nextId_++;
    calls_.push_back(
        {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, id});
    return id;
}

void RecordingNotificationServer::CloseNotification(uint id) {
    QMutexLocker lock(&mutex_);
    closed_.append(id);
}

void RecordingNotificationServer::emitActionInvoked(uint id, const QString& action) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << action;
    bus_.send(signal);
}

void RecordingNotificationServer::emitNotificationClosed(uint id, uint reason) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kService, QStringLiteral("NotificationClosed"));
    signal << id << reason;
    bus_.send(signal);
}

}  // namespace vellaro::test
