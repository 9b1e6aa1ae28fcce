#pragma once

#include "platform/usernotifications/NotificationRequest.h"

#include <QDateTime>

namespace vellaro {

// A request waiting for its trigger.
struct PendingNotification {
    NotificationRequest request;
    QDateTime addedAt;
    QDateTime fireDate;
};

}  // namespace vellaro
