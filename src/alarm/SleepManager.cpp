#include "alarm/SleepManager.h"

#include "alarm/SleepManagerDelegate.h"

namespace vellaro {

SleepManager& SleepManager::shared() {
    static SleepManager manager(Clock::shared());
    return manager;
}

SleepManager::SleepManager(Clock& clock) : clock_(clock) {}

SleepManager::~SleepManager() = default;

void SleepManager::startCountdown(int begin, double unit) {
    beginingValue = begin;
    interval = unit;
    totalTime = static_cast<double>(begin) * unit;
    elapsedTime = 0;
    currentCounterValue = begin;
    if (delegate != nullptr) {
        delegate->timerDidUpdateCounterValueWithNewValue(begin);
    }
    currentTimeValue = static_cast<double>(begin);
    if (delegate != nullptr) {
        delegate->updatecurentTimeValueWithCurrentTimeValueX(currentTimeValue);
    }
    stopTimer();
    spentTimer_.reset();
    startedAtMs_ = clock_.monotonicMs();
    timer_ = clock_.repeating(std::chrono::milliseconds(10), [this] { timerFired(); });
    if (delegate != nullptr) {
        delegate->timerDidStart();
    }
}

void SleepManager::timerFired() {
    elapsedTime = static_cast<double>(clock_.monotonicMs() - startedAtMs_) / 1000.0;
    if (elapsedTime < totalTime) {
        const double units = interval > 0 ? elapsedTime / interval : 0;
        const int counter = beginingValue - static_cast<int>(units);
        if (counter != currentCounterValue) {
            currentCounterValue = counter;
            if (delegate != nullptr) {
                delegate->timerDidUpdateCounterValueWithNewValue(counter);
            }
        }
        currentTimeValue = static_cast<double>(beginingValue) - units;
        if (delegate != nullptr) {
            delegate->updatecurentTimeValueWithCurrentTimeValueX(currentTimeValue);
        }
    } else {
        finishCountdown();
    }
}

void SleepManager::endCountdown() {
    currentCounterValue = 0;
    if (delegate != nullptr) {
        delegate->timerDidUpdateCounterValueWithNewValue(0);
    }
    currentTimeValue = 0;
    if (delegate != nullptr) {
        delegate->updatecurentTimeValueWithCurrentTimeValueX(0);
    }
    stopTimer();
}

void SleepManager::stopTimer() {
    // The tick may be running this very timer's callback: stop it now, release it later.
    if (timer_) {
        timer_->cancel();
        spentTimer_ = std::move(timer_);
    }
}

void SleepManager::finishCountdown() {
    endCountdown();
    if (delegate != nullptr) {
        delegate->timerDidEnd();
    }
}

void SleepManager::switchOff() {
    endCountdown();
    if (delegate != nullptr) {
        delegate->timerTurnOff();
    }
}

}  // namespace vellaro
