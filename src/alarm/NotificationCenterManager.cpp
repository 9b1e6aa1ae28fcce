#include "alarm/NotificationCenterManager.h"

#include "platform/log/Console.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <future>

namespace vellaro {

namespace {

QString statusText(NotificationAuthorizationStatus status) {
    switch (status) {
        case NotificationAuthorizationStatus::authorized:
            return QStringLiteral("authorized");
        case NotificationAuthorizationStatus::denied:
            return QStringLiteral("denied");
        case NotificationAuthorizationStatus::provisional:
            return QStringLiteral("provisional");
        case NotificationAuthorizationStatus::ephemeral:
            return QStringLiteral("ephemeral");
        case NotificationAuthorizationStatus::notDetermined:
            break;
    }
    return QStringLiteral("notDetermined");
}

}  // namespace

NotificationCenterManager& NotificationCenterManager::shared() {
    static NotificationCenterManager manager(UserNotificationCenter::current());
    return manager;
}

NotificationCenterManager::NotificationCenterManager(UserNotificationCenter& center)
    : center_(center) {
    adds_.setMaxThreadCount(1);
}

NotificationCenterManager::~NotificationCenterManager() {
    adds_.waitForDone();
}

QList<NotificationCategory> NotificationCenterManager::categories() {
    const NotificationAction playInApp{kActionPlayInApp, QStringLiteral("Play in App"), true};
    const NotificationAction openInSpotify{kActionOpenInSpotify, QStringLiteral("Open in Spotify"),
                                           true};
    const NotificationAction stop{kActionStop, QStringLiteral("Stop"), false};
    return {{kCategoryLater, {playInApp, openInSpotify, stop}}, {kCategoryStop, {stop}}};
}

void NotificationCenterManager::registerLocalNotification(std::function<void(bool)> block) {
    center_.requestAuthorization(
        [block = std::move(block)](bool, const std::optional<QString>& error) {
            if (!error) {
                Console::log(QStringLiteral("TTrequest authorization succeeded!"));
            }
            if (block) {
                block(!error);
            }
        });
    center_.getNotificationSettings([](const NotificationSettings& settings) {
        Console::log(QStringLiteral("Notification settings: authorizationStatus = ") +
                     statusText(settings.authorizationStatus) + QStringLiteral(", sound = ") +
                     (settings.soundSupported ? QStringLiteral("supported")
                                              : QStringLiteral("not supported")));
    });
    center_.setNotificationCategories(categories());
}

QStringList NotificationCenterManager::allIdentifiersWaiting() {
    std::promise<QStringList> all;
    getAllNotificationIdentiferBlock([&all](const QStringList& ids) { all.set_value(ids); });
    return all.get_future().get();
}

void NotificationCenterManager::addNotificationWithRequest(const NotificationRequest& request,
                                                           Completion completion) {
    std::shared_ptr<QSemaphore> semaphore = semaphore_;
    adds_.start([this, semaphore, request, completion = std::move(completion)]() mutable {
        semaphore->acquire();
        if (allIdentifiersWaiting().size() > kNotificationLimit - 1) {
            semaphore->release();
            if (completion) {
                completion(QStringLiteral("The limit of %1 delivered and pending notifications "
                                          "is reached.")
                               .arg(kNotificationLimit));
            }
            return;
        }
        center_.addNotificationRequest(request, [semaphore, completion = std::move(completion)](
                                                    const std::optional<QString>& error) {
            semaphore->release();
            if (completion) {
                completion(error);
            }
        });
    });
}

void NotificationCenterManager::addNotificationWithContent(const NotificationContent& content,
                                                           const QString& identifer,
                                                           const NotificationTrigger& trigger,
                                                           Completion completion) {
    NotificationContent categorised = content;
    categorised.categoryIdentifier = kCategoryLater;
    addNotificationWithRequest({identifer, categorised, trigger}, std::move(completion));
}

void NotificationCenterManager::addNotificationWithContent(const NotificationContent& content,
                                                           const DateComponents& dateComponents,
                                                           const QString& identifer, bool isRepeat,
                                                           Completion completion) {
    addNotificationWithContent(content, identifer,
                               triggerWithDateComponents(dateComponents, isRepeat),
                               std::move(completion));
}

void NotificationCenterManager::addNotificationWithContent(const NotificationContent& content,
                                                           double interval,
                                                           const QString& identifer, bool isRepeat,
                                                           Completion completion) {
    addNotificationWithContent(content, identifer, triggerWithTimeInterval(interval, isRepeat),
                               std::move(completion));
}

NotificationContent NotificationCenterManager::contentWithTitle(const QString& title,
                                                                const QString& subTitle,
                                                                const QString& body,
                                                                const QVariantMap& userInfo) {
    NotificationContent content;
    content.title = title.isEmpty() ? QStringLiteral("Alarm Clock") : title;
    content.subtitle = subTitle;
    content.body = body.isEmpty() ? QStringLiteral("Music Alarm") : body;
    content.sound = NotificationSound::defaultSound();
    content.userInfo = userInfo;
    return content;
}

NotificationContent NotificationCenterManager::contentWithTitle(const QString& title,
                                                                const QString& subTitle,
                                                                const QString& body,
                                                                const QVariantMap& userInfo,
                                                                const NotificationSound& sound) {
    NotificationContent content = contentWithTitle(title, subTitle, body, userInfo);
    content.sound = sound;
    return content;
}

DateComponents NotificationCenterManager::componentsWithDate(const QDateTime& date) {
    const QDateTime local = date.toLocalTime();
    DateComponents components;
    components.year = local.date().year();
    components.month = local.date().month();
    components.day = local.date().day();
    components.hour = local.time().hour();
    components.minute = local.time().minute();
    return components;
}

NotificationTrigger NotificationCenterManager::triggerWithDateComponents(
    const DateComponents& components, bool repeats) {
    return NotificationTrigger::calendar(components, repeats);
}

NotificationTrigger NotificationCenterManager::triggerWithTimeInterval(double seconds,
                                                                       bool repeats) {
    return NotificationTrigger::interval(seconds, repeats);
}

void NotificationCenterManager::removeNotificationWithIdentifer(const QString& identifier) {
    removeNotificationWithIdentifers({identifier});
}

void NotificationCenterManager::removeNotificationWithIdentifers(const QStringList& identifiers) {
    center_.removeDeliveredNotifications(identifiers);
    center_.removePendingNotificationRequests(identifiers);
}

void NotificationCenterManager::getAllNotificationIdentiferBlock(
    std::function<void(const QStringList&)> block) {
    auto delivered = std::make_shared<QStringList>();
    center_.getDeliveredNotifications([delivered](const QList<DeliveredNotification>& list) {
        for (const DeliveredNotification& d : list) {
            delivered->append(d.request.identifier);
        }
    });
    // The centre answers in order, so the delivered ones are in by now.
    center_.getPendingNotificationRequests(
        [delivered, block = std::move(block)](const QList<PendingNotification>& list) {
            QStringList all = *delivered;
            for (const PendingNotification& p : list) {
                all.append(p.request.identifier);
            }
            if (block) {
                block(all);
            }
        });
}

}  // namespace vellaro
