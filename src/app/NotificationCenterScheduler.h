#pragma once

#include "app/LocalNotificationScheduler.h"

#include <functional>

namespace vellaro {

class NotificationCenterManager;

// Local notifications of the application delegate through the notification manager: the
// content with its critical sound, added on a time-interval trigger. The completion tells
// whether the manager added the request (an error, the limit included, is false).
class NotificationCenterScheduler final : public LocalNotificationScheduler {
public:
    // The manager is taken when the first notification is added.
    explicit NotificationCenterScheduler(std::function<NotificationCenterManager&()> manager);

    bool addNotification(const LocalNotificationContent& content, double intervalSeconds,
                         const QString& identifier, bool isRepeat,
                         std::function<void(bool isSuccess)> completion) override;

private:
    std::function<NotificationCenterManager&()> manager_;
};

}  // namespace vellaro
