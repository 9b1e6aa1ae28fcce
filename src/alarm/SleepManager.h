#pragma once

#include "platform/time/Clock.h"

namespace vellaro {

class SleepManagerDelegate;

// Counts a sleep time down in ticks of 0.01 s and reports the whole units left, the exact
// value left and the start, end and switch-off to one delegate. The time left is measured on
// the monotonic clock, so late ticks do not make the countdown longer.
class SleepManager {
public:
    static constexpr double kTick = 0.01;

    static SleepManager& shared();
    explicit SleepManager(Clock& clock);
    ~SleepManager();
    SleepManager(const SleepManager&) = delete;
    SleepManager& operator=(const SleepManager&) = delete;

    // Not owned; a delegate that goes away sets none first.
    SleepManagerDelegate* delegate = nullptr;
    int beginingValue = 1;
    double totalTime = 1.0;
    double elapsedTime = 0;
    double interval = 1.0;
    double fireInterval = kTick;
    // Set and cleared by the delegate.
    bool isOn = false;
    int currentCounterValue = 0;
    double currentTimeValue = 0;

    // A countdown of begin units of interval seconds; a running one starts over.
    void startCountdown(int begin, double interval);
    // Ends the countdown as run out.
    void finishCountdown();
    // Ends the countdown on request.
    void switchOff();
    // One tick.
    void timerFired();

    // The tick timer runs.
    bool isCounting() const { return timer_ != nullptr; }

private:
    void endCountdown();
    void stopTimer();

    Clock& clock_;
    TimerPtr timer_;
    TimerPtr spentTimer_;
    qint64 startedAtMs_ = 0;
};

}  // namespace vellaro
