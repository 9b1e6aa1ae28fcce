#pragma once

#include "playback/PlayerManagerState.h"
#include "playback/PlayerPlaybackState.h"
#include "playback/Track.h"

#include <QUrl>

#include <optional>

namespace vellaro {

// Hears of the player through the player manager (the main screen).
class PlayerManagerDelegate {
public:
    virtual ~PlayerManagerDelegate() = default;

    virtual void playerManagerDidChangeState(PlayerManagerState state) = 0;
    virtual void playerManagerDidChangePlayback(PlayerPlaybackState state) = 0;
    virtual void playerManagerDidUpdateTrack(const std::optional<Track>& track) = 0;
    // Never sent.
    virtual void playerManagerDidUpdateArtwork(const std::optional<QUrl>& artURL) = 0;
    virtual void playerManagerDidChangeItem(const std::optional<QUrl>& url) = 0;
};

}  // namespace vellaro
