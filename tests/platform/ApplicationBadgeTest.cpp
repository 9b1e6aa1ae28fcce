#include "platform/badge/ApplicationBadge.h"

#include <QDBusConnection>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

class LauncherEntryListener : public QObject {
    Q_OBJECT
public:
    QStringList uris;
    QList<QVariantMap> properties;
public slots:
    void Update(const QString& uri, const QVariantMap& props) {
        uris << uri;
        properties << props;
    }
};

TEST(ApplicationBadgeTest, CountsGoToTheDockOverTheSessionBus) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        GTEST_SKIP() << "no session bus";
    }
    LauncherEntryListener listener;
    // The dock listens on a connection of its own. Only the badge connection's signals count:
    // other programs on the bus (the program itself, started by other tests) reset theirs too.
    QDBusConnection dock =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("dock"));
    const auto closeDock = qScopeGuard([] { QDBusConnection::disconnectFromBus("dock"); });
    ASSERT_TRUE(dock.isConnected());
    ASSERT_TRUE(dock.connect(bus.baseService(), ApplicationBadge::kObjectPath,
                            ApplicationBadge::kInterface, QStringLiteral("Update"), &listener,
                            SLOT(Update(QString, QVariantMap))));
    ApplicationBadge badge(bus, QStringLiteral("vellaro.desktop"));
    badge.setApplicationIconBadgeNumber(1);
    badge.setApplicationIconBadgeNumber(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.properties.size() == 2; }, 3000));
    EXPECT_EQ(listener.uris,
              QStringList({"application://vellaro.desktop", "application://vellaro.desktop"}));
    EXPECT_EQ(listener.properties[0].value("count").toLongLong(), 1);
    EXPECT_TRUE(listener.properties[0].value("count-visible").toBool());
    EXPECT_EQ(listener.properties[1].value("count").toLongLong(), 0);
    EXPECT_FALSE(listener.properties[1].value("count-visible").toBool());
    EXPECT_EQ(badge.applicationIconBadgeNumber(), 0);
}

}  // namespace
}  // namespace vellaro

#include "ApplicationBadgeTest.moc"
