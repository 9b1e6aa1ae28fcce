#pragma once

#include <QString>

#include <optional>

namespace vellaro {

class Player;

// Turns a stream's timed metadata (or its absence) into the player delegate's metadata and
// artwork messages.
class PlayerMetadata {
public:
    virtual ~PlayerMetadata() = default;
    virtual void handleStreamMetadata(Player& player, const std::optional<QString>& rawValue) = 0;
};

}  // namespace vellaro
