#include "playback/PlayerStreamMetadata.h"

#include "playback/Player.h"
#include "playback/PlayerDelegate.h"
#include "playback/StreamMetadata.h"

namespace vellaro {

PlayerStreamMetadata::PlayerStreamMetadata(SongSearch& search, Clock& clock)
    : lookup_(search, clock) {}

PlayerStreamMetadata::~PlayerStreamMetadata() {
    *alive_ = false;
}

void PlayerStreamMetadata::handleStreamMetadata(Player& player,
                                                const std::optional<QString>& rawValue) {
    const StreamTitleParts parts = StreamMetadata::split(rawValue);
    if (PlayerDelegate* delegate = player.delegate()) {
        delegate->radioPlayerMetadataDidChangeTrackName(player, parts.artist, parts.track);
    }
    if (PlayerDelegate* delegate = player.delegate()) {
        delegate->radioPlayerMetadataDidChange(player, rawValue);
    }
    lookUpArtwork(player, rawValue, player.enableArtwork);
}

void PlayerStreamMetadata::lookUpArtwork(Player& player, const std::optional<QString>& rawValue,
                                         bool enabled) {
    if (!enabled) {
        return;
    }
    // The player is the shared one and outlives every lookup.
    Player* target = &player;
    std::weak_ptr<bool> alive = alive_;
    lookup_.lookUp(rawValue, player.artworkSize, [target, alive](std::optional<QUrl> url) {
        if (alive.expired()) {
            return;
        }
        if (PlayerDelegate* delegate = target->delegate()) {
            delegate->radioPlayerArtworkDidChange(*target, url);
        }
    });
}

}  // namespace vellaro
