#pragma once

#include "playback/PlayerManagerState.h"
#include "playback/PlayerPlaybackState.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vellaro {

class Player;

// Hears of a player's state changes. The first two messages are required; the others do
// nothing unless overridden.
class PlayerDelegate {
public:
    virtual ~PlayerDelegate() = default;

    virtual void radioPlayerPlayerStateDidChange(Player& player, PlayerManagerState state) = 0;
    virtual void radioPlayerPlaybackStateDidChange(Player& player, PlayerPlaybackState state) = 0;
    virtual void radioPlayerItemDidChange(Player& player, const std::optional<QUrl>& url);
    virtual void radioPlayerMetadataDidChangeTrackName(Player& player,
                                                       const std::optional<QString>& artistName,
                                                       const std::optional<QString>& trackName);
    virtual void radioPlayerMetadataDidChange(Player& player,
                                              const std::optional<QString>& rawValue);
    virtual void radioPlayerArtworkDidChange(Player& player, const std::optional<QUrl>& artURL);
};

}  // namespace vellaro
