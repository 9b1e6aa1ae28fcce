#pragma once

namespace vellaro {

enum class NotificationAuthorizationStatus {
    notDetermined,
    denied,
    authorized,
    provisional,
    ephemeral
};

// What the notification centre may show.
struct NotificationSettings {
    NotificationAuthorizationStatus authorizationStatus =
        NotificationAuthorizationStatus::notDetermined;
    bool soundSupported = false;
};

}  // namespace vellaro
