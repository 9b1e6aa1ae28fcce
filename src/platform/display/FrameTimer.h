#pragma once

#include <functional>

namespace vellaro {

// A timer that fires once per display refresh while it is not paused. Destroying it stops it.
class FrameTimer {
public:
    using Callback = std::function<void()>;

    virtual ~FrameTimer() = default;

    // Seconds between two refreshes of the display; 0 while it is not known.
    virtual double duration() const = 0;
    // Frames a second the owner asked for; 0 means every refresh.
    virtual int preferredFramesPerSecond() const = 0;
    virtual void setPreferredFramesPerSecond(int framesPerSecond) = 0;
    virtual bool isPaused() const = 0;
    virtual void setPaused(bool paused) = 0;
};

}  // namespace vellaro
