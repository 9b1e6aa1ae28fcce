#include "platform/reachability/FakeReachability.h"

#include "platform/store/SerialQueue.h"

namespace vellaro {

FakeReachability::FakeReachability(std::optional<ReachabilityFlags> flags) : flags_(flags) {}

std::optional<ReachabilityFlags> FakeReachability::flags() const {
    std::lock_guard lock(mutex_);
    return flags_;
}

bool FakeReachability::setCallback(Callback callback) {
    std::lock_guard lock(mutex_);
    if (refuseCallback_ && callback) {
        return false;
    }
    callback_ = std::move(callback);
    return true;
}

bool FakeReachability::setQueue(std::shared_ptr<SerialQueue> queue) {
    std::lock_guard lock(mutex_);
    if (refuseQueue_ && queue) {
        return false;
    }
    queue_ = std::move(queue);
    return true;
}

void FakeReachability::setFlags(std::optional<ReachabilityFlags> flags) {
    {
        std::lock_guard lock(mutex_);
        flags_ = flags;
    }
    announce();
}

void FakeReachability::announce() {
    std::lock_guard lock(mutex_);
    if (callback_ && queue_) {
        queue_->async(callback_);
    }
}

void FakeReachability::refuseCallback(bool refuse) {
    std::lock_guard lock(mutex_);
    refuseCallback_ = refuse;
}

void FakeReachability::refuseQueue(bool refuse) {
    std::lock_guard lock(mutex_);
    refuseQueue_ = refuse;
}

bool FakeReachability::hasCallback() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(callback_);
}

bool FakeReachability::hasQueue() const {
    std::lock_guard lock(mutex_);
    return queue_ != nullptr;
}

}  // namespace vellaro
