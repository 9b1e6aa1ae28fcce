#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace vellaro {

// An artwork drawn on request: the handler is asked for an image of a size and may ignore it.
// Entries with the same identity have the same image, so it is drawn once for them.
struct NowPlayingArtwork {
    QSize boundsSize;
    std::function<QImage(QSize)> requestHandler;
    QString identity;
};

// What the system's media controls show about the playing item.
struct NowPlayingInfo {
    QString title;
    QString artist;
    bool isLiveStream = false;
    std::optional<NowPlayingArtwork> artwork;
};

enum class NowPlayingPlaybackState { unknown, playing, paused, stopped };

}  // namespace vellaro
