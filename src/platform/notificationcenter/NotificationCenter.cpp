#include "platform/notificationcenter/NotificationCenter.h"

#include <algorithm>

namespace vellaro {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, const void* object,
                                                          Observer observer) {
    std::lock_guard lock(mutex_);
    const Token token = nextToken_++;
    entries_.push_back({token, name, object, std::make_shared<Observer>(std::move(observer))});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(const QString& name, const void* object,
                              const QVariantMap& userInfo) {
    std::vector<std::pair<Token, std::shared_ptr<Observer>>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const Entry& e : entries_) {
            if (e.name == name && (e.object == nullptr || e.object == object)) {
                matching.emplace_back(e.token, e.observer);
            }
        }
    }
    const Notification note{name, object, userInfo};
    for (auto& [token, observer] : matching) {
        // An observer removed by an earlier one in this round hears nothing more.
        bool stillThere = false;
        {
            std::lock_guard lock(mutex_);
            stillThere = std::any_of(entries_.begin(), entries_.end(),
                                     [t = token](const Entry& e) { return e.token == t; });
        }
        if (stillThere) {
            (*observer)(note);
        }
    }
}

}  // namespace vellaro
