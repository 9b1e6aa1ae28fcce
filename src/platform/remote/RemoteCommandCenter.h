#pragma once

#include <QObject>

namespace vellaro {

enum class RemoteControlEvent { play, pause, stop, togglePlayPause, nextTrack, previousTrack };

// Where remote-control events (media keys, the desktop's media controls, headphones) arrive;
// the application's handler listens to remoteControlReceived. Main thread.
class RemoteCommandCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static RemoteCommandCenter& shared();

    void send(RemoteControlEvent event) { emit remoteControlReceived(event); }
    // A request to set the player's volume (0 to 1).
    void requestVolume(double volume) { emit volumeChangeRequested(volume); }

signals:
    void remoteControlReceived(vellaro::RemoteControlEvent event);
    void volumeChangeRequested(double volume);
};

}  // namespace vellaro
