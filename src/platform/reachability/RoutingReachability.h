#pragma once

#include "platform/reachability/ReachabilityTarget.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace vellaro {

// Reachability of the network from the kernel's routing table: a default route over a link
// that can carry traffic makes it reachable, one over a cellular (WWAN) link marks it as such.
// A route stays in the table when its link loses the carrier, so each link's state is read
// too. Route, address and link changes are heard from netlink on a thread of its own.
class RoutingReachability final : public ReachabilityTarget {
public:
    // procRoot and sysRoot are "/proc" and "/sys" except in tests.
    explicit RoutingReachability(QString procRoot = QStringLiteral("/proc"),
                                 QString sysRoot = QStringLiteral("/sys"));
    ~RoutingReachability() override;

    std::optional<ReachabilityFlags> flags() const override;
    bool setCallback(Callback callback) override;
    bool setQueue(std::shared_ptr<SerialQueue> queue) override;

    // The flags for the contents of /proc/net/route and /proc/net/ipv6_route; isWWAN tells
    // whether an interface is a cellular link, linkUp whether it can carry traffic. None when
    // neither table could be read.
    static std::optional<ReachabilityFlags> flagsFromRoutes(
        const std::optional<QByteArray>& ipv4Routes, const std::optional<QByteArray>& ipv6Routes,
        const std::function<bool(const QString&)>& isWWAN,
        const std::function<bool(const QString&)>& linkUp);

    bool isWWANInterface(const QString& name) const;

private:
    void startListening();
    void stopListening();
    void listen(int socket, int stopFd);
    void announce();

    QString procRoot_;
    QString sysRoot_;
    mutable std::mutex mutex_;
    Callback callback_;
    std::shared_ptr<SerialQueue> queue_;
    std::thread listener_;
    int stopFd_ = -1;
};

}  // namespace vellaro
