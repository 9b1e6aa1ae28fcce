#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace vellaro {

// A scheduled callback; destroying the handle cancels it.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

using TimerPtr = std::unique_ptr<Timer>;

// The one source of time: wall clock, timers on the main loop and posts to the main queue.
// SystemClock runs on Qt's event loop; ManualClock lets tests drive time.
class Clock {
public:
    using Callback = std::function<void()>;

    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic scale, for measuring intervals.
    virtual qint64 monotonicMs() const = 0;

    virtual TimerPtr singleShot(std::chrono::milliseconds delay, Callback callback) = 0;
    virtual TimerPtr repeating(std::chrono::milliseconds interval, Callback callback) = 0;
    // Runs the callback once a frame for an animation: on the display's refreshes, with the
    // screen frame timers, on the system clock; every 16 ms on a clock that knows no display.
    virtual TimerPtr everyFrame(Callback callback);
    // Runs the callback later on the main thread; safe to call from any thread.
    virtual void postToMain(Callback callback) = 0;

    // The application's clock (a SystemClock unless a test installs another).
    static Clock& shared();
    // Installs a clock for the whole process; nullptr restores the system clock.
    static void setShared(Clock* clock);
};

}  // namespace vellaro
