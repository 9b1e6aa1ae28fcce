#include "platform/display/ManualFrameTimerSource.h"

#include <algorithm>

namespace vellaro {

struct ManualFrameTimerSource::Entry {
    FrameTimer::Callback callback;
    double duration = 0;
    int preferredFramesPerSecond = 0;
    bool paused = false;
};

class ManualFrameTimerSource::Timer final : public FrameTimer {
public:
    explicit Timer(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}

    double duration() const override { return entry_->duration; }
    int preferredFramesPerSecond() const override { return entry_->preferredFramesPerSecond; }
    void setPreferredFramesPerSecond(int framesPerSecond) override {
        entry_->preferredFramesPerSecond = framesPerSecond;
    }
    bool isPaused() const override { return entry_->paused; }
    void setPaused(bool paused) override { entry_->paused = paused; }

private:
    std::shared_ptr<Entry> entry_;
};

ManualFrameTimerSource::ManualFrameTimerSource(double duration)
    : duration_(duration), entries_(std::make_shared<std::vector<std::weak_ptr<Entry>>>()) {}

ManualFrameTimerSource::~ManualFrameTimerSource() = default;

std::unique_ptr<FrameTimer> ManualFrameTimerSource::make(FrameTimer::Callback callback,
                                                         QScreen* /*screen*/) {
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(callback);
    entry->duration = duration_;
    entries_->push_back(entry);
    ++made_;
    return std::make_unique<Timer>(std::move(entry));
}

void ManualFrameTimerSource::tick() {
    // Drop dead entries, then fire a snapshot: callbacks may make or destroy timers.
    std::erase_if(*entries_, [](const std::weak_ptr<Entry>& e) { return e.expired(); });
    const std::vector<std::weak_ptr<Entry>> snapshot = *entries_;
    for (const std::weak_ptr<Entry>& weak : snapshot) {
        const std::shared_ptr<Entry> entry = weak.lock();
        if (entry == nullptr || entry->paused) {
            continue;  // destroyed or paused earlier in this tick
        }
        const FrameTimer::Callback callback = entry->callback;
        callback();
    }
}

void ManualFrameTimerSource::tick(int count) {
    for (int i = 0; i < count; ++i) {
        tick();
    }
}

void ManualFrameTimerSource::setDuration(double duration) {
    duration_ = duration;
    for (const std::weak_ptr<Entry>& weak : *entries_) {
        if (const auto entry = weak.lock()) {
            entry->duration = duration;
        }
    }
}

int ManualFrameTimerSource::liveCount() const {
    return static_cast<int>(std::count_if(entries_->begin(), entries_->end(),
                                          [](const auto& e) { return !e.expired(); }));
}

int ManualFrameTimerSource::runningCount() const {
    return static_cast<int>(std::count_if(entries_->begin(), entries_->end(), [](const auto& e) {
        const auto entry = e.lock();
        return entry != nullptr && !entry->paused;
    }));
}

}  // namespace vellaro
