#pragma once

#include "platform/media/MediaTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vellaro {

class MediaAsset;

// The playback of one asset: its status, buffer and timed metadata, which observers follow.
// Values change, and observers are told, on the main thread.
class MediaPlayerItem {
public:
    using Observer = std::function<void(MediaPlayerItem& item, MediaItemKey key)>;
    using ObserverId = quint64;

    static std::shared_ptr<MediaPlayerItem> itemWithAsset(std::shared_ptr<MediaAsset> asset);

    const std::shared_ptr<MediaAsset>& asset() const { return asset_; }
    MediaStatus status() const { return status_; }
    bool isPlaybackBufferEmpty() const { return bufferEmpty_; }
    bool isPlaybackLikelyToKeepUp() const { return likelyToKeepUp_; }
    const std::vector<MediaMetadataItem>& timedMetadata() const { return timedMetadata_; }
    // Why the item failed, once its status is failed.
    const QString& errorDescription() const { return error_; }

    // Observes changes of one property; the observer hears the new value through the item.
    ObserverId addObserver(MediaItemKey key, Observer observer);
    void removeObserver(ObserverId id);
    std::size_t observerCount() const { return observers_.size(); }

private:
    friend class MediaPlayer;

    explicit MediaPlayerItem(std::shared_ptr<MediaAsset> asset);
    void setStatus(MediaStatus status);
    void setErrorDescription(const QString& error) { error_ = error; }
    void setPlaybackBufferEmpty(bool empty);
    void setPlaybackLikelyToKeepUp(bool likely, bool notify = true);
    void setTimedMetadata(std::vector<MediaMetadataItem> metadata);
    // Values as at the start of a new connection, without telling observers.
    void resetForAttach();
    void notify(MediaItemKey key);

    struct Entry {
        ObserverId id;
        MediaItemKey key;
        std::shared_ptr<Observer> observer;
    };

    std::shared_ptr<MediaAsset> asset_;
    MediaStatus status_ = MediaStatus::unknown;
    bool bufferEmpty_ = true;
    bool likelyToKeepUp_ = false;
    std::vector<MediaMetadataItem> timedMetadata_;
    QString error_;
    std::vector<Entry> observers_;
    ObserverId nextId_ = 1;
};

}  // namespace vellaro
