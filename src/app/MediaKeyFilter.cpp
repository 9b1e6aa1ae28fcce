#include "app/MediaKeyFilter.h"

#include <QKeyEvent>
#include <QWidget>

namespace vellaro {

MediaKeyFilter::MediaKeyFilter(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

std::optional<RemoteEvent> MediaKeyFilter::eventForKey(int key) {
    switch (key) {
        case Qt::Key_MediaPlay:
            return RemoteEvent::remote(RemoteEvent::play);
        case Qt::Key_MediaPause:
            return RemoteEvent::remote(RemoteEvent::pause);
        case Qt::Key_MediaStop:
            return RemoteEvent::remote(RemoteEvent::stop);
        case Qt::Key_MediaTogglePlayPause:
            return RemoteEvent::remote(RemoteEvent::togglePlayPause);
        case Qt::Key_MediaNext:
            return RemoteEvent::remote(RemoteEvent::nextTrack);
        case Qt::Key_MediaPrevious:
            return RemoteEvent::remote(RemoteEvent::previousTrack);
        default:
            return std::nullopt;
    }
}

bool MediaKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // Key events reach the application filter once per widget they propagate through; take
    // each press once, when it arrives at a widget.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<RemoteEvent> remote = eventForKey(key->key());
    if (!remote) {
        return false;
    }
    if (!key->isAutoRepeat() && handler_) {
        handler_(*remote);
    }
    return true;
}

}  // namespace vellaro
