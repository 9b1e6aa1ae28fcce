#pragma once

#include "platform/usernotifications/NotificationContent.h"
#include "platform/usernotifications/NotificationTrigger.h"

#include <QString>

namespace vellaro {

// A notification to show when its trigger fires; a later request with the same identifier
// replaces it.
struct NotificationRequest {
    QString identifier;
    NotificationContent content;
    NotificationTrigger trigger;
};

}  // namespace vellaro
