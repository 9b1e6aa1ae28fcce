#include "platform/widgets/DBusWidgetCenter.h"

#include "platform/defaults/UserDefaults.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QRegularExpression>

namespace vellaro {

namespace {

bool isObjectPath(const QString& path) {
    static const QRegularExpression pattern(QStringLiteral("^/$|^(/[A-Za-z0-9_]+)+$"));
    return pattern.match(path).hasMatch();
}

bool isInterfaceName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));
    return name.size() <= 255 && pattern.match(name).hasMatch();
}

}  // namespace

DBusWidgetCenter::DBusWidgetCenter(QDBusConnection connection, const QString& path,
                                   const QString& interface)
    : connection_(std::move(connection)),
      path_(isObjectPath(path) ? path : QString::fromLatin1(kDefaultPath)),
      interface_(isInterfaceName(interface) ? interface : QString::fromLatin1(kDefaultInterface)) {}

DBusWidgetCenter* DBusWidgetCenter::fromDefaults() {
    const UserDefaults& defaults = UserDefaults::standard();
    return new DBusWidgetCenter(QDBusConnection::sessionBus(),
                                defaults.stringForKey(QString::fromLatin1(kPathKey))
                                    .value_or(QString::fromLatin1(kDefaultPath)),
                                defaults.stringForKey(QString::fromLatin1(kInterfaceKey))
                                    .value_or(QString::fromLatin1(kDefaultInterface)));
}

void DBusWidgetCenter::reloadAllTimelines() {
    if (!connection_.isConnected()) {
        return;
    }
    connection_.send(
        QDBusMessage::createSignal(path_, interface_, QString::fromLatin1(kSignalName)));
}

}  // namespace vellaro
