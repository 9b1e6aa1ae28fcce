#include "playback/PlayerManager.h"

#include "platform/log/Console.h"
#include "playback/Player.h"
#include "playback/PlayerManagerDelegate.h"
#include "playback/WatchPlaybackSink.h"

namespace vellaro {

namespace {

QString optionalText(const std::optional<QString>& text) {
    return text ? QStringLiteral("Optional(\"%1\")").arg(*text) : QStringLiteral("nil");
}

}  // namespace

PlayerManager& PlayerManager::shared() {
    // Lives for the whole process.
    static PlayerManager* manager = new PlayerManager(Player::shared());
    return *manager;
}

PlayerManager::PlayerManager(Player& player) : player_(player) {
    player_.setDelegate(this);
}

PlayerManager::~PlayerManager() {
    if (player_.delegate() == this) {
        player_.setDelegate(nullptr);
    }
}

void PlayerManager::setStation(RadioObjectPtr station) {
    station_ = std::move(station);
    player_.setCurrentRadioStation(station_);
    if (station_) {
        updateTrack(QString(), station_->name);
    } else {
        track_.reset();
    }
}

void PlayerManager::updateTrack(const QString& artist, const QString& title) {
    if (track_) {
        track_->title = title;
        track_->artist = artist;
    } else {
        track_ = Track{title, artist, std::nullopt, false};
    }
    if (delegate_ != nullptr) {
        delegate_->playerManagerDidUpdateTrack(track_);
    }
}

std::optional<int> PlayerManager::watchCode(PlayerManagerState state,
                                            PlayerPlaybackState playback) {
    switch (state) {
        case PlayerManagerState::loading:
            return 0;
        case PlayerManagerState::error:
            return 4;
        case PlayerManagerState::readyToPlay:
        case PlayerManagerState::loadingFinished:
            return watchCode(playback);
        case PlayerManagerState::urlNotSet:
            return std::nullopt;
    }
    return std::nullopt;
}

int PlayerManager::watchCode(PlayerPlaybackState playback) {
    switch (playback) {
        case PlayerPlaybackState::playing:
            return 2;
        case PlayerPlaybackState::paused:
            return 1;
        case PlayerPlaybackState::stopped:
            return 3;
    }
    return 3;
}

void PlayerManager::sendWatchCode(int code) {
    WatchPlaybackSink* watch = watchSink_ != nullptr ? watchSink_ : WatchPlaybackSink::installed();
    if (watch != nullptr) {
        watch->sendPlaybackState(code);
    }
}

void PlayerManager::radioPlayerPlayerStateDidChange(Player&, PlayerManagerState state) {
    if (const std::optional<int> code = watchCode(state, player_.playbackState())) {
        sendWatchCode(*code);
    }
    if (delegate_ != nullptr) {
        delegate_->playerManagerDidChangeState(state);
    }
}

void PlayerManager::radioPlayerPlaybackStateDidChange(Player&, PlayerPlaybackState state) {
    sendWatchCode(watchCode(state));
    if (delegate_ != nullptr) {
        delegate_->playerManagerDidChangePlayback(state);
    }
}

void PlayerManager::radioPlayerItemDidChange(Player&, const std::optional<QUrl>& url) {
    if (delegate_ != nullptr) {
        delegate_->playerManagerDidChangeItem(url);
    }
}

void PlayerManager::radioPlayerMetadataDidChangeTrackName(Player&,
                                                          const std::optional<QString>& artistName,
                                                          const std::optional<QString>& trackName) {
    Console::log(QStringLiteral("metadataDidChange: ") + optionalText(artistName) +
                 QStringLiteral(" - ") + optionalText(trackName));
    if (artistName && trackName && !artistName->isEmpty() && !trackName->isEmpty()) {
        updateTrack(*artistName, *trackName);
    } else {
        setStation(station_);
    }
}

void PlayerManager::radioPlayerMetadataDidChange(Player&, const std::optional<QString>&) {}

void PlayerManager::radioPlayerArtworkDidChange(Player&, const std::optional<QUrl>& artURL) {
    if (!artURL && !station_) {
        track_.reset();
    }
}

}  // namespace vellaro
