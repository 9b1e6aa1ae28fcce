#include "platform/display/ScreenFrameTimer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vellaro {

ScreenFrameTimer::ScreenFrameTimer(Callback callback, QScreen* screen)
    : callback_(std::move(callback)), timer_(new QTimer) {
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const double rate = screen != nullptr ? screen->refreshRate() : 60.0;
    if (rate >= 1.0 && std::isfinite(rate)) {
        refreshInterval_ = 1.0 / rate;
    }
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, [this] { fire(); });
    clock_.start();
    nextDeadline_ = tickInterval();
    scheduleNext();
}

ScreenFrameTimer::~ScreenFrameTimer() {
    timer_->stop();
    timer_->disconnect();
    timer_->deleteLater();
}

double ScreenFrameTimer::tickInterval() const {
    if (preferredFramesPerSecond_ <= 0) {
        return refreshInterval_;
    }
    const double refreshes = std::round(1.0 / (refreshInterval_ * preferredFramesPerSecond_));
    return refreshInterval_ * std::max(1.0, refreshes);
}

void ScreenFrameTimer::setPreferredFramesPerSecond(int framesPerSecond) {
    preferredFramesPerSecond_ = std::max(0, framesPerSecond);
}

void ScreenFrameTimer::setPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    if (paused_) {
        timer_->stop();
        return;
    }
    nextDeadline_ = clock_.nsecsElapsed() / 1e9 + tickInterval();
    scheduleNext();
}

void ScreenFrameTimer::scheduleNext() {
    const double now = clock_.nsecsElapsed() / 1e9;
    const double waitMs = std::max(0.0, (nextDeadline_ - now) * 1000.0);
    timer_->start(static_cast<int>(std::ceil(waitMs)));
}

void ScreenFrameTimer::fire() {
    const double now = clock_.nsecsElapsed() / 1e9;
    const double interval = tickInterval();
    nextDeadline_ += interval;
    // After a stall, skip the missed ticks instead of firing a burst.
    if (nextDeadline_ < now) {
        nextDeadline_ = now + interval;
    }
    scheduleNext();
    // Last, on a copy: the callback may destroy this timer.
    const Callback callback = callback_;
    callback();
}

}  // namespace vellaro
