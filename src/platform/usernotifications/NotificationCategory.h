#pragma once

#include "platform/usernotifications/NotificationAction.h"

#include <QList>
#include <QString>

namespace vellaro {

// The actions shown on the notifications of one category.
struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> actions;

    bool operator==(const NotificationCategory&) const = default;
};

}  // namespace vellaro
