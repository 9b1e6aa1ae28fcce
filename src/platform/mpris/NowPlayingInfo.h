#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace vellaro {

// An artwork drawn on request: the handler is asked for an image of a size and may ignore it.
// Entries with the same identity have the same image, so it is drawn once for them.
struct NowPlayingArtwork {
    QSize boundsSize;
    std::function<QImage(QSize)> requestHandler;
    QString identity;
    // Optional: writes the same image as PNG into the device without drawing it whole, and says
    // whether it all went well. Called on a worker thread; where present, file writers use it
    // instead of the handler.
    std::function<bool(QIODevice&)> pngWriter;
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
