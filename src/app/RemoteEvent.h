#pragma once

#include <QtGlobal>

namespace vellaro {

// An event of the remote-control kind: media keys, the desktop's media controls, headphones.
// The numbers are those the delegate's table is written in.
struct RemoteEvent {
    enum Type : int { touches = 0, motion = 1, remoteControl = 2 };
    enum Subtype : int {
        none = 0,
        play = 100,
        pause = 101,
        stop = 102,
        togglePlayPause = 103,
        nextTrack = 104,
        previousTrack = 105,
    };

    int type = remoteControl;
    int subtype = none;

    static RemoteEvent remote(Subtype subtype) { return RemoteEvent{remoteControl, subtype}; }
};

}  // namespace vellaro
