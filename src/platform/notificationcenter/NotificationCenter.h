#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <vector>

namespace vellaro {

// A named notification; object is the sender (compared by address), userInfo its details.
struct Notification {
    QString name;
    const void* object = nullptr;
    QVariantMap userInfo;
};

// Delivers named notifications to the observers registered for them, synchronously on the
// posting thread. Observers may filter on the sender.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;
    using Token = quint64;

    static NotificationCenter& defaultCenter();

    // object nullptr observes every sender.
    Token addObserver(const QString& name, const void* object, Observer observer);
    void removeObserver(Token token);
    void post(const QString& name, const void* object, const QVariantMap& userInfo = {});

private:
    struct Entry {
        Token token;
        QString name;
        const void* object;
        std::shared_ptr<Observer> observer;
    };

    std::mutex mutex_;
    std::vector<Entry> entries_;
    Token nextToken_ = 1;
};

}  // namespace vellaro
