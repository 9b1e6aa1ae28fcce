#include "app/NotificationCenterScheduler.h"

#include "alarm/NotificationCenterManager.h"

namespace vellaro {

NotificationCenterScheduler::NotificationCenterScheduler(
    std::function<NotificationCenterManager&()> manager)
    : manager_(std::move(manager)) {}

bool NotificationCenterScheduler::addNotification(const LocalNotificationContent& content,
                                                  double intervalSeconds, const QString& identifier,
                                                  bool isRepeat,
                                                  std::function<void(bool)> completion) {
    const NotificationContent made = NotificationCenterManager::contentWithTitle(
        content.title, content.subtitle.value_or(QString()), content.body, content.userInfo,
        NotificationSound::criticalSoundNamed(content.criticalSoundName,
                                              content.criticalSoundVolume));
    manager_().addNotificationWithContent(
        made, intervalSeconds, identifier, isRepeat,
        [completion = std::move(completion)](const std::optional<QString>& error) {
            if (completion) {
                completion(!error);
            }
        });
    return true;
}

}  // namespace vellaro
