#include "platform/time/ManualClock.h"

#include <algorithm>

namespace vellaro {

struct ManualClock::Entry {
    qint64 dueMs = 0;
    qint64 intervalMs = 0;
    bool repeat = false;
    bool active = true;
    quint64 sequence = 0;
    Callback callback;
};

class ManualClock::Handle final : public Timer {
public:
    explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
    ~Handle() override { cancel(); }
    void cancel() override { entry_->active = false; }
    bool isActive() const override { return entry_->active; }

private:
    std::shared_ptr<Entry> entry_;
};

ManualClock::ManualClock(QDateTime start) : start_(std::move(start)) {}

ManualClock::~ManualClock() = default;

QDateTime ManualClock::now() const {
    return start_.addMSecs(elapsedMs_);
}

qint64 ManualClock::monotonicMs() const {
    return elapsedMs_;
}

std::shared_ptr<ManualClock::Entry> ManualClock::schedule(std::chrono::milliseconds delay,
                                                          bool repeat, Callback callback) {
    auto entry = std::make_shared<Entry>();
    entry->intervalMs = std::max<qint64>(0, delay.count());
    entry->dueMs = elapsedMs_ + entry->intervalMs;
    entry->repeat = repeat;
    entry->sequence = nextSequence_++;
    entry->callback = std::move(callback);
    entries_.push_back(entry);
    return entry;
}

TimerPtr ManualClock::singleShot(std::chrono::milliseconds delay, Callback callback) {
    return std::make_unique<Handle>(schedule(delay, false, std::move(callback)));
}

TimerPtr ManualClock::repeating(std::chrono::milliseconds interval, Callback callback) {
    // A zero interval would never let time move on.
    if (interval.count() <= 0) {
        interval = std::chrono::milliseconds(1);
    }
    return std::make_unique<Handle>(schedule(interval, true, std::move(callback)));
}

void ManualClock::postToMain(Callback callback) {
    QMutexLocker lock(&postedMutex_);
    posted_.push_back(std::move(callback));
}

void ManualClock::runPosted() {
    for (;;) {
        std::vector<Callback> batch;
        {
            QMutexLocker lock(&postedMutex_);
            batch.swap(posted_);
        }
        if (batch.empty()) {
            return;
        }
        for (Callback& callback : batch) {
            callback();
        }
    }
}

void ManualClock::advance(std::chrono::milliseconds by) {
    const qint64 target = elapsedMs_ + std::max<qint64>(0, by.count());
    runPosted();
    for (;;) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const auto& e) { return !e->active; }),
                       entries_.end());
        std::shared_ptr<Entry> next;
        for (const auto& entry : entries_) {
            if (entry->dueMs > target) {
                continue;
            }
            if (!next || entry->dueMs < next->dueMs ||
                (entry->dueMs == next->dueMs && entry->sequence < next->sequence)) {
                next = entry;
            }
        }
        if (!next) {
            break;
        }
        elapsedMs_ = std::max(elapsedMs_, next->dueMs);
        if (next->repeat) {
            next->dueMs += next->intervalMs;
            next->sequence = nextSequence_++;
        } else {
            next->active = false;
        }
        Callback callback = next->callback;  // the callback may cancel its own timer
        callback();
        runPosted();
    }
    elapsedMs_ = target;
}

void ManualClock::stall(std::chrono::milliseconds by) {
    elapsedMs_ += std::max<qint64>(0, by.count());
    for (const auto& entry : entries_) {
        if (entry->active && entry->dueMs < elapsedMs_) {
            entry->dueMs = elapsedMs_;
        }
    }
    advance(std::chrono::milliseconds(0));
}

void ManualClock::setNow(const QDateTime& now) {
    start_ = now.addMSecs(-elapsedMs_);
}

int ManualClock::activeTimerCount() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->active; }));
}

}  // namespace vellaro
