#pragma once

#include "platform/reachability/ReachabilityFlags.h"

#include <functional>
#include <memory>
#include <optional>

namespace vellaro {

class SerialQueue;

// Something whose reachability is watched: gives its current flags and calls back on a serial
// queue whenever they may have changed.
class ReachabilityTarget {
public:
    using Callback = std::function<void()>;

    virtual ~ReachabilityTarget() = default;

    // The current flags; none when they cannot be read.
    virtual std::optional<ReachabilityFlags> flags() const = 0;
    // Installs the change callback (an empty one removes it); false when refused.
    virtual bool setCallback(Callback callback) = 0;
    // The queue the callback runs on (nullptr detaches); false when refused.
    virtual bool setQueue(std::shared_ptr<SerialQueue> queue) = 0;

    // The whole network, as seen from this machine's routing table (the zero address).
    static std::shared_ptr<ReachabilityTarget> forZeroAddress();
};

}  // namespace vellaro
