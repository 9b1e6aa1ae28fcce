#pragma once

namespace vellaro {

// Hears the seconds left of the alarm countdown, once a second.
class AlarmTimerManagerDelegate {
public:
    virtual ~AlarmTimerManagerDelegate() = default;
    virtual void alarmTimerDidUpdate(int secondsLeft) = 0;
};

}  // namespace vellaro
