#include "platform/time/SystemClock.h"

#include "platform/display/ScreenFrameTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <atomic>

namespace vellaro {

namespace {

class QtTimer final : public Timer {
public:
    QtTimer(std::chrono::milliseconds interval, bool repeat, Clock::Callback callback)
        : timer_(new QTimer) {
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setSingleShot(!repeat);
        timer_->setInterval(interval);
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(callback));
        timer_->start();
    }
    ~QtTimer() override { delete timer_; }

    void cancel() override { timer_->stop(); }
    bool isActive() const override { return timer_->isActive(); }

private:
    QTimer* timer_;
};

class FrameTimerHandle final : public Timer {
public:
    explicit FrameTimerHandle(Clock::Callback callback)
        : timer_(std::make_unique<ScreenFrameTimer>(std::move(callback))) {}

    void cancel() override { timer_->setPaused(true); }
    bool isActive() const override { return !timer_->isPaused(); }

private:
    std::unique_ptr<ScreenFrameTimer> timer_;
};

std::atomic<Clock*>& installedClock() {
    static std::atomic<Clock*> clock{nullptr};
    return clock;
}

}  // namespace

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

qint64 SystemClock::monotonicMs() const {
    static QElapsedTimer elapsed = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return elapsed.elapsed();
}

TimerPtr SystemClock::singleShot(std::chrono::milliseconds delay, Callback callback) {
    return std::make_unique<QtTimer>(delay, false, std::move(callback));
}

TimerPtr SystemClock::repeating(std::chrono::milliseconds interval, Callback callback) {
    return std::make_unique<QtTimer>(interval, true, std::move(callback));
}

TimerPtr SystemClock::everyFrame(Callback callback) {
    return std::make_unique<FrameTimerHandle>(std::move(callback));
}

void SystemClock::postToMain(Callback callback) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(app, std::move(callback), Qt::QueuedConnection);
}

TimerPtr Clock::everyFrame(Callback callback) {
    return repeating(std::chrono::milliseconds(16), std::move(callback));
}

Clock& Clock::shared() {
    Clock* clock = installedClock().load();
    if (clock != nullptr) {
        return *clock;
    }
    // Never destroyed: GStreamer's streaming threads read the clock until the process has gone,
    // also while exit() runs the static destructors.
    static auto* const system = new SystemClock;
    return *system;
}

void Clock::setShared(Clock* clock) {
    installedClock().store(clock);
}

}  // namespace vellaro
