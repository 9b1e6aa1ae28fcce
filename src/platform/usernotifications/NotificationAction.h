#pragma once

#include <QString>

namespace vellaro {

// A button of a notification; a foreground action opens the program.
struct NotificationAction {
    QString identifier;
    QString title;
    bool foreground = false;

    bool operator==(const NotificationAction&) const = default;
};

}  // namespace vellaro
