#include "platform/usernotifications/NotificationTrigger.h"

#include <cmath>

namespace vellaro {

std::optional<QDateTime> NotificationTrigger::nextTriggerDate(const QDateTime& addedAt,
                                                              const QDateTime& after) const {
    if (kind == Kind::calendar) {
        return dateComponents.nextMatch(after);
    }
    if (!(timeInterval >= 0) || !std::isfinite(timeInterval)) {
        return std::nullopt;
    }
    const qint64 stepMs = std::llround(timeInterval * 1000.0);
    const QDateTime first = addedAt.addMSecs(stepMs);
    if (first > after) {
        return first;
    }
    if (!repeats || stepMs <= 0) {
        return std::nullopt;
    }
    const qint64 passed = addedAt.msecsTo(after);
    return addedAt.addMSecs((passed / stepMs + 1) * stepMs);
}

}  // namespace vellaro
