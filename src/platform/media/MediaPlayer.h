#pragma once

#include "platform/media/MediaOutput.h"
#include "platform/media/MediaTypes.h"

#include <memory>

namespace vellaro {

class MediaAsset;
class MediaPlayerItem;

// Plays one item at a time through a GStreamer playbin. Buffers before it starts and after
// running dry; reports the item's status, buffer and timed metadata on the main thread.
class MediaPlayer {
public:
    explicit MediaPlayer(MediaOutput output = MediaOutput::standard());
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    MediaStatus status() const;
    std::shared_ptr<MediaPlayerItem> currentItem() const;
    // Opens the item's stream (none closes the current one). A new item starts connecting at
    // once and plays as soon as enough is buffered if the rate is above zero.
    void replaceCurrentItem(std::shared_ptr<MediaPlayerItem> item);
    // Starts connecting the asset's stream before any item is made for it. An item of this asset
    // made current next takes over this connection with what it has heard. Silent until then,
    // unless playWhenPlayable: then the rate is 1 and the sound starts as soon as the stream is
    // buffered and the asset's playability check (started by the caller) has found it playable.
    void prepare(const std::shared_ptr<MediaAsset>& asset, bool playWhenPlayable = false);
    // Like prepare, for an item expected later: the stream connects and fills the buffers but
    // stops short of the sound server, so that however long the wait, the item's sound starts
    // at once and from where the stream began.
    void prepareAhead(const std::shared_ptr<MediaAsset>& asset);

    void play();
    void pause();
    // 1 while playing was asked for, 0 while paused.
    float rate() const;
    float volume() const;
    void setVolume(float volume);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace vellaro
