#pragma once

#include "platform/usernotifications/NotificationSound.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vellaro {

// What a notification shows and carries.
struct NotificationContent {
    QString title;
    QString subtitle;
    QString body;
    QVariantMap userInfo;
    std::optional<NotificationSound> sound;
    QString categoryIdentifier;
};

}  // namespace vellaro
