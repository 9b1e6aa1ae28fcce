#pragma once

namespace vellaro {

// What the sleep timer reports; a delegate overrides only what it wants to hear.
class SleepManagerDelegate {
public:
    virtual ~SleepManagerDelegate() = default;
    // Whole units left: at the start, at each change and 0 at the end or switch-off.
    virtual void timerDidUpdateCounterValueWithNewValue(int) {}
    // Units left with their fraction: at the start, on every tick and 0 at the end.
    virtual void updatecurentTimeValueWithCurrentTimeValueX(double) {}
    virtual void timerDidStart() {}
    // Declared for completeness; the timer never pauses or resumes.
    virtual void timerDidPause() {}
    virtual void timerDidResume() {}
    virtual void timerDidEnd() {}
    virtual void timerTurnOff() {}
};

}  // namespace vellaro
