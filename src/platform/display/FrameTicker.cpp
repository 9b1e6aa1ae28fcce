#include "platform/display/FrameTicker.h"

#include "platform/display/ScreenFrameTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellaro {

namespace {

// Loop timers count whole milliseconds: a deadline this close is due.
constexpr double kDueWithin = 0.001;

}  // namespace

FrameTicker& FrameTicker::shared() {
    // Never destroyed: a frame timer may outlive the static destructors' order.
    static auto* const ticker = new FrameTicker;
    return *ticker;
}

FrameTicker::FrameTicker() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    clock_.start();
}

double FrameTicker::now() const {
    return static_cast<double>(clock_.nsecsElapsed()) / 1e9;
}

void FrameTicker::add(ScreenFrameTimer* timer) {
    timers_.push_back(timer);
    schedule();
}

void FrameTicker::remove(ScreenFrameTimer* timer) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
    schedule();
}

void FrameTicker::schedule() {
    double earliest = std::numeric_limits<double>::infinity();
    for (const ScreenFrameTimer* timer : timers_) {
        if (!timer->isPaused()) {
            earliest = std::min(earliest, timer->nextDeadline());
        }
    }
    if (!std::isfinite(earliest)) {
        timer_.stop();
        return;
    }
    const double waitMs = std::max(0.0, (earliest - now()) * 1000.0);
    timer_.start(static_cast<int>(std::ceil(waitMs)));
}

void FrameTicker::fire() {
    const double time = now();
    std::vector<ScreenFrameTimer*> due;
    for (ScreenFrameTimer* timer : timers_) {
        if (!timer->isPaused() && timer->nextDeadline() <= time + kDueWithin) {
            due.push_back(timer);
        }
    }
    for (ScreenFrameTimer* timer : due) {
        // An earlier callback may have destroyed it; a timer made meanwhile waits its turn.
        const auto still = std::find(timers_.begin(), timers_.end(), timer);
        if (still != timers_.end() && !timer->isPaused() &&
            timer->nextDeadline() <= time + kDueWithin) {
            timer->tick(time);
        }
    }
    schedule();
}

}  // namespace vellaro
