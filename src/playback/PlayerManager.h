#pragma once

#include "catalogue/RadioObject.h"
#include "playback/PlayerDelegate.h"
#include "playback/Track.h"

#include <optional>

namespace vellaro {

class Player;
class PlayerManagerDelegate;
class WatchPlaybackSink;

// The one way the rest of the program reaches playback: binds the player to the station handed
// to it, keeps the current track and reports to one delegate and to the watch.
class PlayerManager : public PlayerDelegate {
public:
    static PlayerManager& shared();

    explicit PlayerManager(Player& player);
    ~PlayerManager() override;
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    PlayerManagerDelegate* delegate() const { return delegate_; }
    // Not owned; a delegate that goes away sets none first.
    void setDelegate(PlayerManagerDelegate* delegate) { delegate_ = delegate; }

    Player& player() const { return player_; }
    const RadioObjectPtr& station() const { return station_; }
    // Every assignment, changed or not, updates the player's station and the track.
    void setStation(RadioObjectPtr station);
    const std::optional<Track>& track() const { return track_; }
    void updateTrack(const QString& artist, const QString& title);

    // The watch sink; none uses the installed one.
    void setWatchSink(WatchPlaybackSink* sink) { watchSink_ = sink; }

    // The watch's playback code for a connection state (none for urlNotSet) and for a playback
    // state.
    static std::optional<int> watchCode(PlayerManagerState state, PlayerPlaybackState playback);
    static int watchCode(PlayerPlaybackState playback);

    void radioPlayerPlayerStateDidChange(Player& player, PlayerManagerState state) override;
    void radioPlayerPlaybackStateDidChange(Player& player, PlayerPlaybackState state) override;
    void radioPlayerItemDidChange(Player& player, const std::optional<QUrl>& url) override;
    void radioPlayerMetadataDidChangeTrackName(Player& player,
                                               const std::optional<QString>& artistName,
                                               const std::optional<QString>& trackName) override;
    void radioPlayerMetadataDidChange(Player& player,
                                      const std::optional<QString>& rawValue) override;
    void radioPlayerArtworkDidChange(Player& player, const std::optional<QUrl>& artURL) override;

private:
    void sendWatchCode(int code);

    PlayerManagerDelegate* delegate_ = nullptr;
    Player& player_;
    RadioObjectPtr station_;
    std::optional<Track> track_;
    WatchPlaybackSink* watchSink_ = nullptr;
};

}  // namespace vellaro
