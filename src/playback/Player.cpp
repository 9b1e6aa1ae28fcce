#include "playback/Player.h"

#include "platform/log/Console.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaPlayerItem.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/reachability/ReachabilityTarget.h"
#include "platform/time/Clock.h"
#include "platform/ui/WorkerThreads.h"
#include "playback/NetworkError.h"
#include "playback/NetworkManager.h"
#include "playback/PlayerAudioSession.h"
#include "playback/PlayerDelegate.h"
#include "playback/PlayerMetadata.h"
#include "playback/PlayerNowPlaying.h"
#include "playback/PlayerServices.h"
#include "playback/WatchPlaybackSink.h"

#include <QThreadPool>

#include <algorithm>

namespace vellaro {

// Callbacks that outlive a call find the player through this, and nothing once it is gone.
struct Player::Alive {
    Player* player;
};

namespace {

constexpr MediaItemKey kObservedKeys[] = {
    MediaItemKey::status,
    MediaItemKey::playbackBufferEmpty,
    MediaItemKey::playbackLikelyToKeepUp,
    MediaItemKey::timedMetadata,
};

}  // namespace

Player& Player::shared() {
    // Lives for the whole process.
    static Player* player = [] {
        auto* made = new Player();
        PlayerServices::install(*made);
        return made;
    }();
    return *player;
}

Player::Player(MediaOutput output)
    : Player(std::move(output), ReachabilityTarget::forZeroAddress(),
             NotificationCenter::defaultCenter()) {}

Player::Player(MediaOutput output, std::shared_ptr<ReachabilityTarget> reachability,
               NotificationCenter& notificationCenter)
    : output_(std::move(output)),
      networkManager_(
          std::make_unique<NetworkManager>(std::move(reachability), notificationCenter)),
      notificationCenter_(notificationCenter),
      alive_(std::make_shared<Alive>(Alive{this})) {
    try {
        networkManager_->startWatching();
    } catch (const NetworkError&) {
        // Without change events the player keeps the connection state read below.
    }
    NetworkManager* monitor = networkManager_.get();
    reachabilityObserver_ = notificationCenter_.addObserver(
        QString::fromLatin1(NetworkManager::kReachabilityChanged), monitor,
        [this](const Notification& note) { reachabilityChanged(note); });
    isConnected_ = networkManager_->connectionKind() != NetworkManager::ConnectionKind::none;
}

Player::~Player() {
    alive_->player = nullptr;
    recoveryTimers_.clear();
    closeWarmStream();
    if (pendingAsset_) {
        pendingAsset_->cancelLoading();
        pendingAsset_.reset();
    }
    standby_.reset();
    stop();
    setPlayerItem(nullptr);
    lastPlayerItem_.reset();
    setPlayer(nullptr);
    if (audioSession_ != nullptr) {
        audioSession_->detach(*this);
    }
    notificationCenter_.removeObserver(reachabilityObserver_);
}

void Player::setAudioSession(PlayerAudioSession* session) {
    if (audioSession_ != nullptr) {
        audioSession_->detach(*this);
    }
    audioSession_ = session;
    if (audioSession_ != nullptr) {
        audioSession_->attach(*this);
    }
}

std::optional<float> Player::rate() const {
    if (!player_) {
        return std::nullopt;
    }
    return player_->rate();
}

void Player::setRadioURL(const std::optional<QUrl>& url) {
    radioURL_ = url;
    if (!url) {
        currentRadioStation_.reset();
    }
    handleRadioURLChange(url);
}

void Player::setPlayer(std::shared_ptr<MediaPlayer> player) {
    player_ = std::move(player);
}

void Player::handleRadioURLChange(const std::optional<QUrl>& url) {
    failureReported_ = false;
    stop();
    setPlayerItem(nullptr);
    lastPlayerItem_.reset();
    setPlayer(nullptr);
    if (pendingAsset_) {
        // A check for an earlier address is of no use any more.
        pendingAsset_->cancelLoading();
        pendingAsset_.reset();
    }
    standby_.reset();
    updateNowPlayingForStation();
    if (!url) {
        closeWarmStream();
        setState(PlayerManagerState::urlNotSet);
        return;
    }
    WatchPlaybackSink* watch = watchSink_ != nullptr ? watchSink_ : WatchPlaybackSink::installed();
    if (watch != nullptr) {
        watch->sendCurrentPlaying();
    }
    setState(PlayerManagerState::loading);
    if (adoptWarmStream(*url)) {
        return;
    }
    std::shared_ptr<MediaAsset> asset = MediaAsset::assetWithURL(*url);
    if (!asset) {
        reportFailure(QStringLiteral("not an http or https address"));
        resetNotPlayable();
        return;
    }
    pendingAsset_ = asset;
    // The stream connects while its address is checked; the check decides whether it is used.
    standby_ = std::make_shared<MediaPlayer>(output_);
    standby_->prepare(asset, isAutoPlay);
    asset->loadPlayableAsync(playabilityResultOnMain(alive_, asset));
}

std::function<void()> Player::playabilityResultOnMain(std::weak_ptr<Alive> alive,
                                                      std::shared_ptr<MediaAsset> asset) {
    return [alive = std::move(alive), asset = std::move(asset)] {
        Clock::shared().postToMain([alive, asset] {
            if (auto a = alive.lock(); a && a->player != nullptr) {
                a->player->handlePlayabilityResult(asset);
            }
        });
    };
}

void Player::warmUp(const QUrl& url) {
    closeWarmStream();
    std::shared_ptr<MediaAsset> asset = MediaAsset::assetWithURL(url);
    // With an address set, the tune it was to speed up has come.
    if (!asset || radioURL_) {
        return;
    }
    std::weak_ptr<Alive> alive = alive_;
    TimerPtr lapse =
        Clock::shared().singleShot(std::chrono::milliseconds(kWarmUpLifetimeMs), [alive] {
            if (auto a = alive.lock(); a && a->player != nullptr) {
                a->player->closeWarmStream();
            }
        });
    warm_ = WarmStream{asset, nullptr, std::move(lapse)};
    // Making the pipeline and starting the check take tens of milliseconds, which the main
    // thread (drawing the launch screen) does not wait for.
    WorkerThreads::jobs().start([alive, asset, output = output_] {
        if (asset->statusOfPlayable() == MediaKeyStatus::cancelled) {
            return;
        }
        auto player = std::make_shared<MediaPlayer>(output);
        player->prepareAhead(asset);
        // Heard only once the connection is taken over (asset is pendingAsset_ by then).
        asset->loadPlayableAsync(playabilityResultOnMain(alive, asset));
        Clock::shared().postToMain([alive, asset, player] {
            auto a = alive.lock();
            if (a && a->player != nullptr && a->player->warm_ && a->player->warm_->asset == asset) {
                a->player->warm_->player = player;
            } else {
                asset->cancelLoading();
            }
        });
    });
}

bool Player::adoptWarmStream(const QUrl& url) {
    if (!warm_) {
        return false;
    }
    if (warm_->asset->url() != url || !warm_->player) {
        // Another address, or the connection is still being made: it starts anew.
        closeWarmStream();
        return false;
    }
    WarmStream warm = std::move(*warm_);
    warm_.reset();
    pendingAsset_ = warm.asset;
    standby_ = std::move(warm.player);
    switch (warm.asset->statusOfPlayable()) {
        case MediaKeyStatus::loaded:
        case MediaKeyStatus::failed:
        case MediaKeyStatus::cancelled:
            // The check ended before this address was set: its answer was not heard yet.
            handlePlayabilityResult(warm.asset);
            break;
        case MediaKeyStatus::unknown:
        case MediaKeyStatus::loading:
            break;
    }
    return true;
}

void Player::closeWarmStream() {
    if (!warm_) {
        return;
    }
    warm_->asset->cancelLoading();
    warm_.reset();
}

void Player::handlePlayabilityResult(const std::shared_ptr<MediaAsset>& asset) {
    if (asset != pendingAsset_) {
        return;  // The address changed since this check began.
    }
    pendingAsset_.reset();
    std::shared_ptr<MediaPlayer> standby = std::move(standby_);
    const bool playable =
        asset->statusOfPlayable() != MediaKeyStatus::failed && asset->isPlayable();
    if (!playable) {
        reportFailure(asset->errorDescription());
        resetNotPlayable();
        return;
    }
    if (!player_) {
        setPlayer(standby ? std::move(standby) : std::make_shared<MediaPlayer>(output_));
    }
    setPlayerItem(MediaPlayerItem::itemWithAsset(asset));
}

void Player::reportFailure(const QString& reason) {
    if (failureReported_) {
        return;
    }
    failureReported_ = true;
    Console::log(QStringLiteral("Stream failed: ") +
                 (reason.isEmpty() ? QStringLiteral("no reason given") : reason) +
                 QStringLiteral(" - ") +
                 (radioURL_ ? radioURL_->toString(QUrl::RemoveUserInfo) : QString()));
}

void Player::resetNotPlayable() {
    stop();
    setPlayerItem(nullptr);
    lastPlayerItem_.reset();
    setPlayer(nullptr);
    setState(PlayerManagerState::error);
}

void Player::setState(PlayerManagerState state) {
    const PlayerManagerState old = state_;
    state_ = state;
    if (state == PlayerManagerState::urlNotSet) {
        currentRadioStation_.reset();
    }
    if (currentRadioStation_) {
        updateNowPlayingForState(currentRadioStation_);
    } else {
        updateNowPlayingForStation();
    }
    if (state != old && delegate_ != nullptr) {
        delegate_->radioPlayerPlayerStateDidChange(*this, state);
    }
}

void Player::setPlaybackState(PlayerPlaybackState state) {
    const PlayerPlaybackState old = playbackState_;
    playbackState_ = state;
    if (state != old && nowPlaying_ != nullptr) {
        nowPlaying_->playbackStateDidChange(*this);
    }
    if (state != old && delegate_ != nullptr) {
        delegate_->radioPlayerPlaybackStateDidChange(*this, state);
    }
}

void Player::play() {
    if (!player_) {
        return;
    }
    if (!player_->currentItem() && playerItem_) {
        player_->replaceCurrentItem(playerItem_);
    }
    player_->play();
    setPlaybackState(PlayerPlaybackState::playing);
}

void Player::pause() {
    if (!player_) {
        return;
    }
    player_->pause();
    setPlaybackState(PlayerPlaybackState::paused);
}

void Player::stop() {
    if (!player_) {
        return;
    }
    player_->replaceCurrentItem(nullptr);
    handleStreamMetadata(std::nullopt);
    setPlaybackState(PlayerPlaybackState::stopped);
}

void Player::togglePlayPause() {
    if (isPlaying()) {
        pause();
    } else {
        play();
    }
}

void Player::setPlayerItem(std::shared_ptr<MediaPlayerItem> item) {
    playerItem_ = item;
    const std::shared_ptr<MediaPlayerItem> old = lastPlayerItem_;
    if (old == item) {
        return;  // Both none, or the same item.
    }
    if (old) {
        pause();
        for (quint64 id : itemObservers_) {
            old->removeObserver(id);
        }
        itemObservers_.clear();
    }
    lastPlayerItem_ = item;
    handleStreamMetadata(std::nullopt);
    if (item) {
        for (MediaItemKey key : kObservedKeys) {
            itemObservers_.push_back(
                item->addObserver(key, [this](MediaPlayerItem& observed, MediaItemKey changed) {
                    observeValue(observed, changed);
                }));
        }
        if (player_) {
            player_->replaceCurrentItem(item);
        }
        if (isAutoPlay) {
            play();
        }
    }
    if (delegate_ != nullptr) {
        delegate_->radioPlayerItemDidChange(*this, radioURL_);
    }
}

void Player::observeValue(MediaPlayerItem& item, MediaItemKey key) {
    if (playerItem_.get() != &item) {
        return;
    }
    switch (key) {
        case MediaItemKey::status:
            if (!player_) {
                return;
            }
            if (player_->status() == MediaStatus::readyToPlay) {
                setState(PlayerManagerState::readyToPlay);
            } else if (player_->status() == MediaStatus::failed) {
                reportFailure(item.errorDescription());
                setState(PlayerManagerState::error);
            }
            break;
        case MediaItemKey::playbackBufferEmpty:
            if (item.isPlaybackBufferEmpty()) {
                setState(PlayerManagerState::loading);
                recheckBuffering();
            }
            break;
        case MediaItemKey::playbackLikelyToKeepUp:
            setState(item.isPlaybackLikelyToKeepUp() ? PlayerManagerState::loadingFinished
                                                     : PlayerManagerState::loading);
            break;
        case MediaItemKey::timedMetadata: {
            const std::vector<MediaMetadataItem>& metadata = item.timedMetadata();
            if (!metadata.empty() && metadata.front().value.typeId() == QMetaType::QString) {
                handleStreamMetadata(metadata.front().value.toString());
            } else {
                handleStreamMetadata(std::nullopt);
            }
            break;
        }
    }
}

void Player::reloadCurrentItem() {
    if (!player_) {
        return;
    }
    player_->replaceCurrentItem(nullptr);
    player_->replaceCurrentItem(playerItem_);
}

void Player::recheckBuffering() {
    scheduleRecovery(false);
}

void Player::retryStream() {
    scheduleRecovery(true);
}

void Player::scheduleRecovery(bool retry) {
    if (!playerItem_ || playerItem_->isPlaybackLikelyToKeepUp() ||
        networkManager_->connectionKind() == NetworkManager::ConnectionKind::none) {
        return;
    }
    if (player_) {
        player_->pause();
    }
    std::erase_if(recoveryTimers_, [](const std::unique_ptr<Timer>& t) { return !t->isActive(); });
    std::weak_ptr<Alive> alive = alive_;
    std::shared_ptr<MediaPlayerItem> tested = playerItem_;
    recoveryTimers_.push_back(Clock::shared().singleShot(
        std::chrono::milliseconds(kRecoveryDelayMs), [alive, tested, retry] {
            auto a = alive.lock();
            if (!a || a->player == nullptr) {
                return;
            }
            Player& self = *a->player;
            // An item replaced meanwhile belongs to an address that is no longer played.
            if (tested != self.playerItem_) {
                return;
            }
            if (retry && tested->isPlaybackLikelyToKeepUp()) {
                if (self.currentRadioStation_) {
                    const QUrl url(self.currentRadioStation_->url, QUrl::StrictMode);
                    self.setRadioURL(url.isValid() && !url.isEmpty() ? std::optional<QUrl>(url)
                                                                     : std::nullopt);
                }
            } else if (!tested->isPlaybackLikelyToKeepUp()) {
                self.reloadCurrentItem();
            }
            if (self.player_) {
                if (self.isPlaying()) {
                    self.player_->play();
                } else {
                    self.player_->pause();
                }
            }
        }));
}

void Player::reachabilityChanged(const Notification& note) {
    if (note.object != networkManager_.get()) {
        return;
    }
    const bool connected =
        networkManager_->connectionKind() != NetworkManager::ConnectionKind::none;
    if (connected && !isConnected_) {
        recheckBuffering();
    }
    isConnected_ = connected;
}

void Player::updateNowPlayingForStation() {
    if (nowPlaying_ != nullptr) {
        nowPlaying_->updateForStation(*this);
    }
}

void Player::updateNowPlayingForState(const RadioObjectPtr& station) {
    if (nowPlaying_ != nullptr) {
        nowPlaying_->updateForState(*this, station);
    }
}

void Player::handleStreamMetadata(const std::optional<QString>& rawValue) {
    if (metadata_ != nullptr) {
        metadata_->handleStreamMetadata(*this, rawValue);
    }
}

}  // namespace vellaro
