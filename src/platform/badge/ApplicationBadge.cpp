#include "platform/badge/ApplicationBadge.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace vellaro {

ApplicationBadge::ApplicationBadge(QDBusConnection connection, QString desktopId)
    : connection_(std::move(connection)), desktopId_(std::move(desktopId)) {}

ApplicationBadge& ApplicationBadge::shared() {
    static ApplicationBadge badge(QDBusConnection::sessionBus(), QStringLiteral("vellaro.desktop"));
    return badge;
}

void ApplicationBadge::setApplicationIconBadgeNumber(int number) {
    number_ = number;
    if (!connection_.isConnected()) {
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, kInterface, QStringLiteral("Update"));
    const QVariantMap properties{
        {QStringLiteral("count"), QVariant::fromValue<qint64>(number)},
        {QStringLiteral("count-visible"), number > 0},
    };
    signal << applicationUri() << properties;
    connection_.send(signal);
}

}  // namespace vellaro
