#include "platform/widgets/DBusWidgetCenter.h"

#include "platform/log/Console.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace vellaro {
namespace {

// Counts the reload signals a widget would hear, on a connection of its own.
class WidgetListener : public QObject {
    Q_OBJECT
public:
    WidgetListener(const QString& path, const QString& interface)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                             QStringLiteral("widget"))) {
        connected_ = bus_.connect(QString(), path, interface, QStringLiteral("ReloadAllTimelines"),
                                  this, SLOT(heard()));
    }
    ~WidgetListener() override { QDBusConnection::disconnectFromBus(QStringLiteral("widget")); }

    bool connected() const { return connected_; }
    int count() const { return count_; }
    // Runs the event loop until `n` signals came or the time is up.
    bool waitFor(int n, int timeoutMs = 3000) {
        QElapsedTimer timer;
        timer.start();
        while (count_ < n && timer.elapsed() < timeoutMs) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return count_ >= n;
    }

public slots:
    void heard() { ++count_; }

private:
    QDBusConnection bus_;
    bool connected_ = false;
    int count_ = 0;
};

TEST(DBusWidgetCenterTest, EveryReloadReachesAListeningWidget) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "tests run on a session bus";
    DBusWidgetCenter center(QDBusConnection::sessionBus(), QStringLiteral("/test/Widget"),
                            QStringLiteral("test.vellaro.Widget"));
    WidgetListener listener(QStringLiteral("/test/Widget"), QStringLiteral("test.vellaro.Widget"));
    WidgetListener elsewhere(QStringLiteral("/other/Widget"),
                             QStringLiteral("test.vellaro.Widget"));
    ASSERT_TRUE(listener.connected());

    center.reloadAllTimelines();
    center.reloadAllTimelines();
    EXPECT_TRUE(listener.waitFor(2));
    listener.waitFor(3, 200);
    EXPECT_EQ(listener.count(), 2);
    EXPECT_EQ(elsewhere.count(), 0);
}

TEST(DBusWidgetCenterTest, PathAndInterfaceAreSettingsWithSafeDefaults) {
    test::ScopedDefaults defaults;
    {
        std::unique_ptr<DBusWidgetCenter> center(DBusWidgetCenter::fromDefaults());
        EXPECT_EQ(center->path(), QStringLiteral("/app/vellaro/Widget"));
        EXPECT_EQ(center->interface(), QStringLiteral("app.vellaro.Widget"));
    }
    defaults.defaults().setObject(QStringLiteral("WIDGET_DBUS_PATH"), QStringLiteral("/my/Radio"));
    defaults.defaults().setObject(QStringLiteral("WIDGET_DBUS_INTERFACE"),
                                  QStringLiteral("my.Radio"));
    {
        std::unique_ptr<DBusWidgetCenter> center(DBusWidgetCenter::fromDefaults());
        EXPECT_EQ(center->path(), QStringLiteral("/my/Radio"));
        EXPECT_EQ(center->interface(), QStringLiteral("my.Radio"));
    }
    for (const char* bad : {"no-slash", "/trailing/", "/a//b", "/spa ce"}) {
        DBusWidgetCenter center(QDBusConnection::sessionBus(), QString::fromLatin1(bad),
                                QStringLiteral("single"));
        EXPECT_EQ(center.path(), QStringLiteral("/app/vellaro/Widget")) << bad;
        EXPECT_EQ(center.interface(), QStringLiteral("app.vellaro.Widget"));
    }
}

QStringList qtMessages;
void collectQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    qtMessages.append(message);
}

TEST(DBusWidgetCenterTest, WithoutABusNothingIsSentOrReported) {
    QDBusConnection nobus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/vellaro-bus"), QStringLiteral("nobus"));
    ASSERT_FALSE(nobus.isConnected());
    DBusWidgetCenter center(nobus, QStringLiteral("/app/vellaro/Widget"),
                            QStringLiteral("app.vellaro.Widget"));
    ConsoleCapture console;
    qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectQtMessage);
    center.reloadAllTimelines();
    qInstallMessageHandler(previous);
    QDBusConnection::disconnectFromBus(QStringLiteral("nobus"));
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_TRUE(qtMessages.isEmpty()) << qtMessages.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace vellaro

#include "DBusWidgetCenterTest.moc"
