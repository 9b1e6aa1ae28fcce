#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vellaro {

// A local notification's content: texts, details and a critical sound.
struct LocalNotificationContent {
    QString title;
    std::optional<QString> subtitle;
    QString body;
    QVariantMap userInfo;
    QString criticalSoundName;
    float criticalSoundVolume = 1.0f;
};

// Adds local notifications. The completion tells whether the request was added; it may run on
// any thread. A scheduler that refuses the request (its limit reached) returns false and never
// calls the completion.
class LocalNotificationScheduler {
public:
    virtual ~LocalNotificationScheduler() = default;

    virtual bool addNotification(const LocalNotificationContent& content, double intervalSeconds,
                                 const QString& identifier, bool isRepeat,
                                 std::function<void(bool isSuccess)> completion) = 0;
};

}  // namespace vellaro
