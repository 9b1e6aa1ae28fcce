#include "platform/display/ScreenFrameTimer.h"

#include "platform/display/FrameTicker.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vellaro {

ScreenFrameTimer::ScreenFrameTimer(Callback callback, QScreen* screen)
    : callback_(std::move(callback)) {
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const double rate = screen != nullptr ? screen->refreshRate() : 60.0;
    if (rate >= 1.0 && std::isfinite(rate)) {
        refreshInterval_ = 1.0 / rate;
    }
    FrameTicker& ticker = FrameTicker::shared();
    nextDeadline_ = firstDeadlineAfter(ticker.now());
    ticker.add(this);
}

ScreenFrameTimer::~ScreenFrameTimer() {
    FrameTicker::shared().remove(this);
}

double ScreenFrameTimer::tickInterval() const {
    if (preferredFramesPerSecond_ <= 0) {
        return refreshInterval_;
    }
    const double refreshes = std::round(1.0 / (refreshInterval_ * preferredFramesPerSecond_));
    return refreshInterval_ * std::max(1.0, refreshes);
}

double ScreenFrameTimer::firstDeadlineAfter(double time) const {
    // Refreshes fall on whole multiples of the refresh interval of the shared clock, as a
    // display's do: the timers of a screen tick at the same moments, whenever each started.
    const double refreshes = std::floor((time + tickInterval()) / refreshInterval_ + 1e-6);
    double deadline = refreshes * refreshInterval_;
    if (deadline <= time) {
        deadline += refreshInterval_;
    }
    return deadline;
}

void ScreenFrameTimer::setPreferredFramesPerSecond(int framesPerSecond) {
    preferredFramesPerSecond_ = std::max(0, framesPerSecond);
}

void ScreenFrameTimer::setPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    FrameTicker& ticker = FrameTicker::shared();
    if (!paused_) {
        nextDeadline_ = firstDeadlineAfter(ticker.now());
    }
    ticker.schedule();
}

void ScreenFrameTimer::tick(double now) {
    const double interval = tickInterval();
    nextDeadline_ += interval;
    // After a stall, skip the missed ticks instead of firing a burst.
    if (nextDeadline_ < now) {
        nextDeadline_ = firstDeadlineAfter(now);
    }
    // Last, on a copy: the callback may destroy this timer.
    const Callback callback = callback_;
    callback();
}

}  // namespace vellaro
