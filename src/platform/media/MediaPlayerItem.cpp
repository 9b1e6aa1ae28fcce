#include "platform/media/MediaPlayerItem.h"

#include <algorithm>

namespace vellaro {

std::shared_ptr<MediaPlayerItem> MediaPlayerItem::itemWithAsset(std::shared_ptr<MediaAsset> asset) {
    if (!asset) {
        return nullptr;
    }
    return std::shared_ptr<MediaPlayerItem>(new MediaPlayerItem(std::move(asset)));
}

MediaPlayerItem::MediaPlayerItem(std::shared_ptr<MediaAsset> asset) : asset_(std::move(asset)) {}

MediaPlayerItem::ObserverId MediaPlayerItem::addObserver(MediaItemKey key, Observer observer) {
    const ObserverId id = nextId_++;
    observers_.push_back({id, key, std::make_shared<Observer>(std::move(observer))});
    return id;
}

void MediaPlayerItem::removeObserver(ObserverId id) {
    std::erase_if(observers_, [id](const Entry& e) { return e.id == id; });
}

void MediaPlayerItem::notify(MediaItemKey key) {
    std::vector<std::pair<ObserverId, std::shared_ptr<Observer>>> matching;
    for (const Entry& e : observers_) {
        if (e.key == key) {
            matching.emplace_back(e.id, e.observer);
        }
    }
    for (auto& [id, observer] : matching) {
        // An observer removed by an earlier one hears nothing more.
        const bool present = std::any_of(observers_.begin(), observers_.end(),
                                         [i = id](const Entry& e) { return e.id == i; });
        if (present) {
            (*observer)(*this, key);
        }
    }
}

void MediaPlayerItem::setStatus(MediaStatus status) {
    if (status_ != status) {
        status_ = status;
        notify(MediaItemKey::status);
    }
}

void MediaPlayerItem::setPlaybackBufferEmpty(bool empty) {
    if (bufferEmpty_ != empty) {
        bufferEmpty_ = empty;
        notify(MediaItemKey::playbackBufferEmpty);
    }
}

void MediaPlayerItem::setPlaybackLikelyToKeepUp(bool likely, bool notifyObservers) {
    if (likelyToKeepUp_ != likely) {
        likelyToKeepUp_ = likely;
        if (notifyObservers) {
            notify(MediaItemKey::playbackLikelyToKeepUp);
        }
    }
}

void MediaPlayerItem::setTimedMetadata(std::vector<MediaMetadataItem> metadata) {
    if (timedMetadata_ != metadata) {
        timedMetadata_ = std::move(metadata);
        notify(MediaItemKey::timedMetadata);
    }
}

void MediaPlayerItem::resetForAttach() {
    if (status_ == MediaStatus::failed) {
        status_ = MediaStatus::unknown;
    }
    error_.clear();
    bufferEmpty_ = true;
    likelyToKeepUp_ = false;
}

}  // namespace vellaro
