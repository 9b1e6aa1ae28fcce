#pragma once

#include "platform/time/Clock.h"

namespace vellaro {

// Real time on Qt's event loop of the main thread.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    TimerPtr singleShot(std::chrono::milliseconds delay, Callback callback) override;
    TimerPtr repeating(std::chrono::milliseconds interval, Callback callback) override;
    TimerPtr everyFrame(Callback callback) override;
    void postToMain(Callback callback) override;
};

}  // namespace vellaro
