#pragma once

#include "platform/usernotifications/NotificationRequest.h"

#include <QDateTime>

namespace vellaro {

// A request that has been shown; serverId is the notification server's number for it.
struct DeliveredNotification {
    NotificationRequest request;
    QDateTime date;
    quint32 serverId = 0;
};

}  // namespace vellaro
