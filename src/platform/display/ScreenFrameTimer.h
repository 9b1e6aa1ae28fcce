#pragma once

#include "platform/display/FrameTimer.h"

#include <QElapsedTimer>

class QScreen;
class QTimer;

namespace vellaro {

// A frame timer on the main loop at the refresh rate of a screen. Ticks are scheduled against
// a steady deadline, so a 60 Hz screen gets 60 ticks a second rather than whole milliseconds.
// The callback may destroy the timer.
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

private:
    void scheduleNext();
    void fire();

    Callback callback_;
    double refreshInterval_ = 1.0 / 60.0;
    int preferredFramesPerSecond_ = 0;
    bool paused_ = false;
    QTimer* timer_;  // deleted later, as it may be inside its own signal
    QElapsedTimer clock_;
    double nextDeadline_ = 0;  // seconds on clock_
};

}  // namespace vellaro
