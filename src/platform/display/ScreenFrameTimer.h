#pragma once

#include "platform/display/FrameTimer.h"

#include <QtGlobal>

class QScreen;

namespace vellaro {

// A frame timer on the main loop at the refresh rate of a screen. Ticks are scheduled against
// a steady deadline, so a 60 Hz screen gets 60 ticks a second rather than whole milliseconds.
// The deadlines of every timer of a screen fall on the same refreshes of one shared clock, and
// all screen frame timers share one main-loop timer: timers tick in one pass of the loop, so the
// views they animate are painted in one frame, whenever each timer started. The callback may
// destroy the timer.
class ScreenFrameTimer final : public FrameTimer {
public:
    explicit ScreenFrameTimer(Callback callback, QScreen* screen = nullptr);
    ~ScreenFrameTimer() override;

    double duration() const override { return refreshInterval_; }
    int preferredFramesPerSecond() const override { return preferredFramesPerSecond_; }
    void setPreferredFramesPerSecond(int framesPerSecond) override;
    bool isPaused() const override { return paused_; }
    void setPaused(bool paused) override;

    // Seconds between two ticks (a whole number of refreshes).
    double tickInterval() const;

    // Seconds on the shared clock when the timer ticks next.
    double nextDeadline() const { return nextDeadline_; }
    // Runs the tick that is due at the shared clock's time now.
    void tick(double now);

private:
    // The refresh a timer started at time ticks on first: the last within a tick interval.
    double firstDeadlineAfter(double time) const;

    Callback callback_;
    double refreshInterval_ = 1.0 / 60.0;
    int preferredFramesPerSecond_ = 0;
    bool paused_ = false;
    double nextDeadline_ = 0;  // seconds on the shared clock
};

}  // namespace vellaro
