#pragma once

#include "platform/reachability/ReachabilityTarget.h"

#include <mutex>

namespace vellaro {

// A reachability target whose flags are set by hand; every change calls back on the queue.
class FakeReachability final : public ReachabilityTarget {
public:
    explicit FakeReachability(std::optional<ReachabilityFlags> flags = ReachabilityFlags{0});

    std::optional<ReachabilityFlags> flags() const override;
    bool setCallback(Callback callback) override;
    bool setQueue(std::shared_ptr<SerialQueue> queue) override;

    // Sets the flags (none: they cannot be read) and announces the change.
    void setFlags(std::optional<ReachabilityFlags> flags);
    // Announces a change without changing the flags.
    void announce();
    // Makes the next setCallback or setQueue calls fail.
    void refuseCallback(bool refuse);
    void refuseQueue(bool refuse);
    bool hasCallback() const;
    bool hasQueue() const;

private:
    mutable std::mutex mutex_;
    std::optional<ReachabilityFlags> flags_;
    Callback callback_;
    std::shared_ptr<SerialQueue> queue_;
    bool refuseCallback_ = false;
    bool refuseQueue_ = false;
};

}  // namespace vellaro
