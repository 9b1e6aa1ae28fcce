#pragma once

#include <QString>
#include <QVariant>

namespace vellaro {

// Whether a player or an item can play.
enum class MediaStatus { unknown, readyToPlay, failed };

// Where the asynchronous loading of an asset's key stands.
enum class MediaKeyStatus { unknown, loading, loaded, failed, cancelled };

// The observable properties of a player item.
enum class MediaItemKey { status, playbackBufferEmpty, playbackLikelyToKeepUp, timedMetadata };

// One entry of a stream's timed metadata; for an ICY stream the key "title" with the
// StreamTitle text.
struct MediaMetadataItem {
    QString key;
    QVariant value;

    bool operator==(const MediaMetadataItem&) const = default;
};

}  // namespace vellaro
