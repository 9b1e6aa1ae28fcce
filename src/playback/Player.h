#pragma once

#include "catalogue/RadioObject.h"
#include "platform/media/MediaOutput.h"
#include "platform/media/MediaTypes.h"
#include "playback/PlayerManagerState.h"
#include "playback/PlayerPlaybackState.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellaro {

class MediaAsset;
class MediaPlayer;
class MediaPlayerItem;
class NetworkManager;
class NotificationCenter;
class PlayerAudioSession;
class PlayerDelegate;
class PlayerMetadata;
class PlayerNowPlaying;
class ReachabilityTarget;
class Timer;
class WatchPlaybackSink;
struct Notification;

// The internet-radio stream player. Setting radioURL restarts playback: the address is checked
// for playability while its stream already connects; with autoplay the sound starts as soon as
// the check passes and the stream is buffered, then an item is made, observed and played. The
// connection state and the playback state go to the delegate when they change. Main thread only.
class Player {
public:
    static Player& shared();

    explicit Player(MediaOutput output = MediaOutput::standard());
    Player(MediaOutput output, std::shared_ptr<ReachabilityTarget> reachability,
           NotificationCenter& notificationCenter);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    PlayerDelegate* delegate() const { return delegate_; }
    void setDelegate(PlayerDelegate* delegate) { delegate_ = delegate; }

    const std::optional<QUrl>& radioURL() const { return radioURL_; }
    // Every assignment restarts the stream, also with the address already set.
    void setRadioURL(const std::optional<QUrl>& url);
    // Connects to url's stream and checks it, silently, for a first setRadioURL(url) expected
    // soon, which then takes this connection over (nothing happens while an address is set).
    // Another address, or none set within kWarmUpLifetimeMs, closes it. Nothing else about the
    // player changes.
    void warmUp(const QUrl& url);

    const RadioObjectPtr& currentRadioStation() const { return currentRadioStation_; }
    void setCurrentRadioStation(RadioObjectPtr station) {
        currentRadioStation_ = std::move(station);
    }

    bool isAutoPlay = true;
    bool enableArtwork = true;
    int artworkSize = 100;
    QString countryNamePlaying;
    double notFoundStationValue = 0;
    std::optional<QImage> albumArtImage;
    bool headphonesConnected = false;

    PlayerManagerState state() const { return state_; }
    PlayerPlaybackState playbackState() const { return playbackState_; }
    // The media player (callers may set its volume); none before the first item and after a reset.
    MediaPlayer* player() const { return player_.get(); }
    const std::shared_ptr<MediaPlayerItem>& playerItem() const { return playerItem_; }
    NetworkManager& networkManager() const { return *networkManager_; }
    bool isConnected() const { return isConnected_; }
    std::optional<float> rate() const;
    bool isPlaying() const { return playbackState_ == PlayerPlaybackState::playing; }

    void play();
    void pause();
    void stop();
    void togglePlayPause();

    void updateNowPlayingForStation();
    void updateNowPlayingForState(const RadioObjectPtr& station);
    void handleStreamMetadata(const std::optional<QString>& rawValue);

    void reloadCurrentItem();
    void retryStream();
    void recheckBuffering();
    void reachabilityChanged(const Notification& note);

    // Services built on the player; each may be none.
    void setAudioSession(PlayerAudioSession* session);
    void setNowPlaying(PlayerNowPlaying* nowPlaying) { nowPlaying_ = nowPlaying; }
    void setMetadata(PlayerMetadata* metadata) { metadata_ = metadata; }
    // The watch sink; none uses the installed one.
    void setWatchSink(WatchPlaybackSink* sink) { watchSink_ = sink; }

    static constexpr int kRecoveryDelayMs = 1000;
    static constexpr int kWarmUpLifetimeMs = 15000;

private:
    struct Alive;

    void handleRadioURLChange(const std::optional<QUrl>& url);
    // Takes the warmed-up connection over when it is url's; closes it otherwise.
    bool adoptWarmStream(const QUrl& url);
    void closeWarmStream();
    void handlePlayabilityResult(const std::shared_ptr<MediaAsset>& asset);
    // A check's completion that hands its result to handlePlayabilityResult on the main thread,
    // while the player lives.
    static std::function<void()> playabilityResultOnMain(std::weak_ptr<Alive> alive,
                                                         std::shared_ptr<MediaAsset> asset);
    void resetNotPlayable();
    // One console line per address set: why its stream failed.
    void reportFailure(const QString& reason);
    void setState(PlayerManagerState state);
    void setPlaybackState(PlayerPlaybackState state);
    void setPlayerItem(std::shared_ptr<MediaPlayerItem> item);
    void setPlayer(std::shared_ptr<MediaPlayer> player);
    void observeValue(MediaPlayerItem& item, MediaItemKey key);
    void scheduleRecovery(bool retry);

    MediaOutput output_;
    PlayerDelegate* delegate_ = nullptr;
    std::optional<QUrl> radioURL_;
    RadioObjectPtr currentRadioStation_;
    PlayerManagerState state_ = PlayerManagerState::urlNotSet;
    PlayerPlaybackState playbackState_ = PlayerPlaybackState::stopped;
    std::shared_ptr<MediaPlayer> player_;
    std::shared_ptr<MediaPlayerItem> lastPlayerItem_;
    std::shared_ptr<MediaPlayerItem> playerItem_;
    std::vector<quint64> itemObservers_;
    std::unique_ptr<NetworkManager> networkManager_;
    bool isConnected_ = false;
    bool failureReported_ = false;

    NotificationCenter& notificationCenter_;
    quint64 reachabilityObserver_ = 0;
    std::shared_ptr<MediaAsset> pendingAsset_;
    // Connects to the stream of pendingAsset_ during its check (and with autoplay starts its sound
    // once it passes); becomes player_ if it passes.
    std::shared_ptr<MediaPlayer> standby_;
    std::vector<std::unique_ptr<Timer>> recoveryTimers_;
    // A connection opened ahead of its setRadioURL, with its check, and when it lapses; the
    // player is none while a worker thread still makes it.
    struct WarmStream {
        std::shared_ptr<MediaAsset> asset;
        std::shared_ptr<MediaPlayer> player;
        std::unique_ptr<Timer> lapse;
    };
    std::optional<WarmStream> warm_;
    std::shared_ptr<Alive> alive_;
    PlayerAudioSession* audioSession_ = nullptr;
    PlayerNowPlaying* nowPlaying_ = nullptr;
    PlayerMetadata* metadata_ = nullptr;
    WatchPlaybackSink* watchSink_ = nullptr;
};

}  // namespace vellaro
