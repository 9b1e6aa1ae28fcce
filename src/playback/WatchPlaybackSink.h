#pragma once

namespace vellaro {

// Where playback tells the companion watch what is going on. The watch link implements it
// and installs itself; without one, nothing is sent.
class WatchPlaybackSink {
public:
    virtual ~WatchPlaybackSink() = default;

    // The current station changed.
    virtual void sendCurrentPlaying() = 0;
    // 0 loading, 1 paused, 2 playing, 3 stopped, 4 error.
    virtual void sendPlaybackState(int code) = 0;

    // The installed sink, or nullptr.
    static WatchPlaybackSink* installed();
    static void install(WatchPlaybackSink* sink);
};

}  // namespace vellaro
