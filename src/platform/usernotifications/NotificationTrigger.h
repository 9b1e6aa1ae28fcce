#pragma once

#include "platform/usernotifications/DateComponents.h"

#include <QDateTime>

#include <optional>

namespace vellaro {

// When a notification fires: when calendar fields next match, or a number of seconds after
// it was added; either once or again and again.
struct NotificationTrigger {
    enum class Kind { calendar, timeInterval };

    Kind kind = Kind::timeInterval;
    DateComponents dateComponents;
    double timeInterval = 0;
    bool repeats = false;

    static NotificationTrigger calendar(const DateComponents& components, bool repeats) {
        return {Kind::calendar, components, 0, repeats};
    }
    static NotificationTrigger interval(double seconds, bool repeats) {
        return {Kind::timeInterval, {}, seconds, repeats};
    }

    // The first moment after `after` at which a request added at `addedAt` fires; none
    // when it never fires again.
    std::optional<QDateTime> nextTriggerDate(const QDateTime& addedAt,
                                             const QDateTime& after) const;

    bool operator==(const NotificationTrigger&) const = default;
};

}  // namespace vellaro
