#pragma once

#include "playback/NowPlayingEntry.h"
#include "playback/PlayerNowPlaying.h"

namespace vellaro {

class NowPlayingInfoCenter;

// Keeps the now-playing centre in step with the player: the station's entry with a line for
// the connection state, and the playback state.
class PlayerNowPlayingPublisher final : public PlayerNowPlaying {
public:
    PlayerNowPlayingPublisher(NowPlayingInfoCenter& center, NowPlayingEntry entry);

    void updateForStation(Player& player) override;
    void updateForState(Player& player, const RadioObjectPtr& station) override;
    void playbackStateDidChange(Player& player) override;

private:
    NowPlayingInfoCenter& center_;
    NowPlayingEntry entry_;
};

}  // namespace vellaro
