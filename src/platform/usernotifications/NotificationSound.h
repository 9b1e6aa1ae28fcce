#pragma once

#include <QString>

namespace vellaro {

// The sound of a notification: the desktop's default, a critical alert (default or named)
// with its volume from 0 to 1.
struct NotificationSound {
    QString name;  // empty: the default sound of its kind
    bool critical = false;
    float volume = 1.0F;

    static NotificationSound defaultSound() { return {}; }
    static NotificationSound defaultCriticalSound(float volume) { return {{}, true, volume}; }
    static NotificationSound criticalSoundNamed(const QString& name, float volume) {
        return {name, true, volume};
    }

    bool operator==(const NotificationSound&) const = default;
};

}  // namespace vellaro
