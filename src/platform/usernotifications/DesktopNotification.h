#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vellaro {

// One Notify call of the desktop's notification server.
struct DesktopNotification {
    QString appName;
    quint32 replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    // Identifier and title, in pairs.
    QStringList actions;
    QVariantMap hints;
    qint32 expireTimeout = -1;
};

}  // namespace vellaro
