#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <vector>

namespace vellaro {

class ScreenFrameTimer;

// The one main-loop timer behind every screen frame timer. It wakes for the earliest deadline
// and ticks every timer due by then, within the millisecond a timer of the loop can tell.
class FrameTicker {
public:
    static FrameTicker& shared();

    // Seconds on the clock the deadlines are on.
    double now() const;

    void add(ScreenFrameTimer* timer);
    void remove(ScreenFrameTimer* timer);
    // Wakes for the earliest deadline of the unpaused timers (after one changed).
    void schedule();

private:
    FrameTicker();
    void fire();

    QTimer timer_;
    QElapsedTimer clock_;
    std::vector<ScreenFrameTimer*> timers_;
};

}  // namespace vellaro
