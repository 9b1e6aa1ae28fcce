#pragma once

#include "platform/mpris/NowPlayingInfo.h"

#include <QMutex>
#include <QObject>

#include <optional>

namespace vellaro {

class Clock;

// The now-playing entry of the application and its playback state and volume, for the
// system's media controls (MPRIS). Setters may be called from any thread; the change signals
// come on the main thread.
class NowPlayingInfoCenter : public QObject {
    Q_OBJECT
public:
    explicit NowPlayingInfoCenter(Clock& clock, QObject* parent = nullptr);

    static NowPlayingInfoCenter& defaultCenter();

    // Replaces the entry; none clears it.
    void setNowPlayingInfo(std::optional<NowPlayingInfo> info);
    std::optional<NowPlayingInfo> nowPlayingInfo() const;

    void setPlaybackState(NowPlayingPlaybackState state);
    NowPlayingPlaybackState playbackState() const;

    // The player's volume, 0 to 1.
    void setVolume(double volume);
    double volume() const;

signals:
    void nowPlayingInfoChanged();
    void playbackStateChanged();
    void volumeChanged();

private:
    void notify(void (NowPlayingInfoCenter::*signal)());

    Clock& clock_;
    mutable QMutex mutex_;
    std::optional<NowPlayingInfo> info_;
    NowPlayingPlaybackState state_ = NowPlayingPlaybackState::stopped;
    double volume_ = 1.0;
};

}  // namespace vellaro
