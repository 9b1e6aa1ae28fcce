#pragma once

#include "platform/display/FrameTimerSource.h"

#include <memory>
#include <vector>

namespace vellaro {

// A frame timer source for tests: its timers fire only when tick() is called, and report the
// refresh interval the test sets (1/60 s unless told).
class ManualFrameTimerSource final : public FrameTimerSource {
public:
    explicit ManualFrameTimerSource(double duration = 1.0 / 60.0);
    ~ManualFrameTimerSource() override;

    std::unique_ptr<FrameTimer> make(FrameTimer::Callback callback,
                                     QScreen* screen = nullptr) override;

    // Fires every live, unpaused timer once (timers made during the tick wait for the next).
    void tick();
    void tick(int count);
    // Changes the interval that live and future timers report.
    void setDuration(double duration);
    // Timers alive (made and not destroyed), and those of them not paused.
    int liveCount() const;
    int runningCount() const;
    int madeCount() const { return made_; }

private:
    struct Entry;
    class Timer;

    double duration_;
    int made_ = 0;
    std::shared_ptr<std::vector<std::weak_ptr<Entry>>> entries_;
};

}  // namespace vellaro
