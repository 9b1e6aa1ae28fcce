#pragma once

#include "platform/usernotifications/DeliveredNotification.h"
#include "platform/usernotifications/NotificationCategory.h"
#include "platform/usernotifications/PendingNotification.h"

#include <QList>

namespace vellaro {

// Everything the notification centre keeps on disk.
struct NotificationRecord {
    QList<NotificationCategory> categories;
    QList<PendingNotification> pending;
    QList<DeliveredNotification> delivered;
};

}  // namespace vellaro
