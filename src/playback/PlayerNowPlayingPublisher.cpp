#include "playback/PlayerNowPlayingPublisher.h"

#include "platform/mpris/NowPlayingInfoCenter.h"
#include "playback/Player.h"

namespace vellaro {

PlayerNowPlayingPublisher::PlayerNowPlayingPublisher(NowPlayingInfoCenter& center,
                                                     NowPlayingEntry entry)
    : center_(center), entry_(std::move(entry)) {}

void PlayerNowPlayingPublisher::updateForStation(Player& player) {
    center_.setNowPlayingInfo(entry_.forStation(player.currentRadioStation()));
}

void PlayerNowPlayingPublisher::updateForState(Player& player, const RadioObjectPtr& station) {
    if (!station) {
        updateForStation(player);
        return;
    }
    switch (player.state()) {
        case PlayerManagerState::loading:
            center_.setNowPlayingInfo(NowPlayingEntry::forStation(
                *station, QStringLiteral("Connecting to the radio station...")));
            return;
        case PlayerManagerState::error:
            center_.setNowPlayingInfo(NowPlayingEntry::forStation(
                *station, QStringLiteral("Unable to connect to the radio station")));
            return;
        case PlayerManagerState::readyToPlay:
        case PlayerManagerState::loadingFinished:
            center_.setNowPlayingInfo(entry_.forStation(station));
            return;
        case PlayerManagerState::urlNotSet:
            updateForStation(player);
            return;
    }
}

void PlayerNowPlayingPublisher::playbackStateDidChange(Player& player) {
    switch (player.playbackState()) {
        case PlayerPlaybackState::playing:
            center_.setPlaybackState(NowPlayingPlaybackState::playing);
            return;
        case PlayerPlaybackState::paused:
            center_.setPlaybackState(NowPlayingPlaybackState::paused);
            return;
        case PlayerPlaybackState::stopped:
            center_.setPlaybackState(NowPlayingPlaybackState::stopped);
            return;
    }
}

}  // namespace vellaro
