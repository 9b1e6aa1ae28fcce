#include "playback/PlayerManagerState.h"

namespace vellaro {

QString description(PlayerManagerState state) {
    switch (state) {
        case PlayerManagerState::urlNotSet:
            return QStringLiteral("URL is not set");
        case PlayerManagerState::readyToPlay:
            return QStringLiteral("Ready to play");
        case PlayerManagerState::loading:
            return QStringLiteral("Loading");
        case PlayerManagerState::loadingFinished:
            return QStringLiteral("Loading finished");
        case PlayerManagerState::error:
            return QStringLiteral("Error");
    }
    return {};
}

std::optional<PlayerManagerState> playerManagerStateFromRaw(qint64 raw) {
    if (raw < 0 || raw > 4) {
        return std::nullopt;
    }
    return static_cast<PlayerManagerState>(raw);
}

}  // namespace vellaro
