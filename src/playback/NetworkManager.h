#pragma once

#include "platform/reachability/ReachabilityFlags.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vellaro {

class NotificationCenter;
class ReachabilityTarget;
class SerialQueue;

// Watches whether the network can be reached and posts "reachabilityChanged" (with the
// monitor as object) on the main thread whenever the reachability flags change.
class NetworkManager {
public:
    enum class ConnectionKind { none = 0, wifi = 1, cellular = 2 };

    static constexpr const char* kReachabilityChanged = "reachabilityChanged";

    explicit NetworkManager(std::shared_ptr<ReachabilityTarget> reachabilityRef);
    NetworkManager(std::shared_ptr<ReachabilityTarget> reachabilityRef,
                   NotificationCenter& notificationCenter);
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    std::function<void(NetworkManager&)> whenReachable;
    std::function<void(NetworkManager&)> whenUnreachable;
    bool reachableOnWWAN = true;
    bool allowsCellularConnection = true;
    bool isRunningOnDevice = true;

    // Installs the change callback and runs a first check; throws NetworkError.
    void startWatching();
    bool notifierRunning() const { return notifierRunning_; }
    ConnectionKind connectionKind() const;
    NotificationCenter& notificationCenter() const { return notificationCenter_; }
    const std::shared_ptr<ReachabilityTarget>& reachabilityRef() const { return reachabilityRef_; }

    // The kind for a set of flags (none when they could not be read).
    static ConnectionKind connectionKindForFlags(std::optional<ReachabilityFlags> flags,
                                                 bool isRunningOnDevice,
                                                 bool allowsCellularConnection);

private:
    struct Token;
    void reachabilityChanged();
    void stopNotifier();

    NotificationCenter& notificationCenter_;
    // Read and written on the serial queue only.
    std::optional<ReachabilityFlags> previousFlags_;
    bool notifierRunning_ = false;
    std::shared_ptr<ReachabilityTarget> reachabilityRef_;
    std::shared_ptr<SerialQueue> reachabilitySerialQueue_;
    // Callbacks queued elsewhere find the monitor through this, and nothing once it is gone.
    std::shared_ptr<Token> token_;
};

}  // namespace vellaro
