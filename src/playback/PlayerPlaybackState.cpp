#include "playback/PlayerPlaybackState.h"

namespace vellaro {

QString description(PlayerPlaybackState state) {
    switch (state) {
        case PlayerPlaybackState::playing:
            return QStringLiteral("Player is playing");
        case PlayerPlaybackState::paused:
            return QStringLiteral("Player is paused");
        case PlayerPlaybackState::stopped:
            return QStringLiteral("Player is stopped");
    }
    return {};
}

std::optional<PlayerPlaybackState> playerPlaybackStateFromRaw(qint64 raw) {
    if (raw < 0 || raw > 2) {
        return std::nullopt;
    }
    return static_cast<PlayerPlaybackState>(raw);
}

}  // namespace vellaro
