#pragma once

#include "platform/time/Clock.h"

#include <QMutex>

#include <map>
#include <memory>
#include <vector>

namespace vellaro {

// A clock that only moves when told to. Timers fire in due order during advance();
// posted callbacks run on advance() or runPosted(). Not thread-safe except postToMain().
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    ~ManualClock() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override;
    TimerPtr singleShot(std::chrono::milliseconds delay, Callback callback) override;
    TimerPtr repeating(std::chrono::milliseconds interval, Callback callback) override;
    void postToMain(Callback callback) override;

    // Moves time forward, firing every timer that falls due on the way.
    void advance(std::chrono::milliseconds by);
    // Moves time forward while the main loop is busy: each timer that falls due on the way
    // fires once, late, at the end (as Qt's timers do after a stall).
    void stall(std::chrono::milliseconds by);
    // Runs callbacks posted to the main queue so far (and those they post).
    void runPosted();
    void setNow(const QDateTime& now);
    int activeTimerCount() const;

private:
    struct Entry;
    class Handle;

    std::shared_ptr<Entry> schedule(std::chrono::milliseconds delay, bool repeat,
                                    Callback callback);

    QDateTime start_;
    qint64 elapsedMs_ = 0;
    quint64 nextSequence_ = 0;
    std::vector<std::shared_ptr<Entry>> entries_;
    QMutex postedMutex_;
    std::vector<Callback> posted_;
};

}  // namespace vellaro
