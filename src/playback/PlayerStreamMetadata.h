#pragma once

#include "playback/CoverArtLookup.h"
#include "playback/PlayerMetadata.h"

#include <memory>

namespace vellaro {

// Hands a stream title to the player's delegate as artist and track, then as the raw text, and
// looks up its cover art when the player has cover art enabled.
class PlayerStreamMetadata final : public PlayerMetadata {
public:
    PlayerStreamMetadata(SongSearch& search, Clock& clock);
    ~PlayerStreamMetadata() override;

    void handleStreamMetadata(Player& player, const std::optional<QString>& rawValue) override;
    void lookUpArtwork(Player& player, const std::optional<QString>& rawValue, bool enabled);

private:
    CoverArtLookup lookup_;
    // Deliveries after this object is gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vellaro
