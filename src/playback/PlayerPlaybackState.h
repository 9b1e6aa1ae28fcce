#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vellaro {

// What the user asked the player to do.
enum class PlayerPlaybackState : qint64 {
    playing = 0,
    paused = 1,
    stopped = 2,
};

QString description(PlayerPlaybackState state);
// None for a number outside the enumeration.
std::optional<PlayerPlaybackState> playerPlaybackStateFromRaw(qint64 raw);

}  // namespace vellaro
