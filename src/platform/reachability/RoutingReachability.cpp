#include "platform/reachability/RoutingReachability.h"

#include "platform/reachability/LinkStates.h"
#include "platform/store/SerialQueue.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vellaro {

namespace {

constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Interfaces that carry a usable default route, from /proc/net/route.
QStringList ipv4DefaultInterfaces(const QByteArray& table) {
    QStringList result;
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        if (f.size() < 8) {
            continue;
        }
        bool ok = false;
        const unsigned flags = f[3].toUInt(&ok, 16);
        if (!ok || f[1] != "00000000" || f[7] != "00000000" || (flags & kRouteUp) == 0 ||
            (flags & kRouteReject) != 0 || f[0] == "lo") {
            continue;
        }
        result << QString::fromLatin1(f[0]);
    }
    return result;
}

// The same from /proc/net/ipv6_route (no header line; interface last).
QStringList ipv6DefaultInterfaces(const QByteArray& table) {
    QStringList result;
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 10) {
            continue;
        }
        bool ok = false;
        const unsigned flags = f[8].toUInt(&ok, 16);
        if (!ok || f[0] != QByteArray(32, '0') || f[1] != "00" || (flags & kRouteUp) == 0 ||
            (flags & kRouteReject) != 0 || f[9] == "lo") {
            continue;
        }
        result << QString::fromLatin1(f[9]);
    }
    return result;
}

}  // namespace

std::shared_ptr<ReachabilityTarget> ReachabilityTarget::forZeroAddress() {
    return std::make_shared<RoutingReachability>();
}

RoutingReachability::RoutingReachability(QString procRoot, QString sysRoot)
    : procRoot_(std::move(procRoot)), sysRoot_(std::move(sysRoot)) {}

RoutingReachability::~RoutingReachability() {
    stopListening();
}

std::optional<ReachabilityFlags> RoutingReachability::flagsFromRoutes(
    const std::optional<QByteArray>& ipv4Routes, const std::optional<QByteArray>& ipv6Routes,
    const std::function<bool(const QString&)>& isWWAN,
    const std::function<bool(const QString&)>& linkUp) {
    if (!ipv4Routes && !ipv6Routes) {
        return std::nullopt;
    }
    QStringList interfaces;
    if (ipv4Routes) {
        interfaces << ipv4DefaultInterfaces(*ipv4Routes);
    }
    if (ipv6Routes) {
        interfaces << ipv6DefaultInterfaces(*ipv6Routes);
    }
    interfaces.removeIf([&](const QString& name) { return !linkUp(name); });
    if (interfaces.isEmpty()) {
        return ReachabilityFlags{0};
    }
    ReachabilityFlags flags = reachability::kReachable;
    // Cellular only when every default route goes over a cellular link.
    const bool allWWAN = std::all_of(interfaces.begin(), interfaces.end(), isWWAN);
    if (allWWAN) {
        flags |= reachability::kIsWWAN;
    }
    return flags;
}

bool RoutingReachability::isWWANInterface(const QString& name) const {
    if (name.startsWith(QLatin1String("ww")) || name.startsWith(QLatin1String("rmnet"))) {
        return true;
    }
    const std::optional<QByteArray> uevent =
        readFile(sysRoot_ + QStringLiteral("/class/net/") + name + QStringLiteral("/uevent"));
    return uevent && uevent->contains("DEVTYPE=wwan");
}

std::optional<ReachabilityFlags> RoutingReachability::flags() const {
    const std::optional<QHash<QString, bool>> links = LinkStates::read();
    // Netlink knows the links of this network namespace; sysfs may show another one's, so it
    // only stands in for netlink. A link neither knows is taken at its route's word.
    const auto linkUp = [&](const QString& name) {
        if (links && links->contains(name)) {
            return links->value(name);
        }
        return LinkStates::readSysfs(sysRoot_, name).value_or(true);
    };
    return flagsFromRoutes(
        readFile(procRoot_ + QStringLiteral("/net/route")),
        readFile(procRoot_ + QStringLiteral("/net/ipv6_route")),
        [this](const QString& name) { return isWWANInterface(name); }, linkUp);
}

bool RoutingReachability::setCallback(Callback callback) {
    const bool install = static_cast<bool>(callback);
    {
        std::lock_guard lock(mutex_);
        callback_ = std::move(callback);
    }
    if (install) {
        startListening();
    } else {
        stopListening();
    }
    return true;
}

bool RoutingReachability::setQueue(std::shared_ptr<SerialQueue> queue) {
    std::lock_guard lock(mutex_);
    queue_ = std::move(queue);
    return true;
}

void RoutingReachability::announce() {
    std::lock_guard lock(mutex_);
    if (callback_ && queue_) {
        queue_->async(callback_);
    }
}

void RoutingReachability::startListening() {
    if (listener_.joinable()) {
        return;
    }
    const int sock = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (sock < 0) {
        return;  // No change events; the flags are still read on demand.
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_IFADDR |
                        RTMGRP_IPV6_ROUTE;
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        return;
    }
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) {
        ::close(sock);
        return;
    }
    listener_ = std::thread([this, sock, stopFd = stopFd_] { listen(sock, stopFd); });
}

void RoutingReachability::stopListening() {
    if (!listener_.joinable()) {
        return;
    }
    const quint64 one = 1;
    [[maybe_unused]] ssize_t written = ::write(stopFd_, &one, sizeof one);
    listener_.join();
    ::close(stopFd_);
    stopFd_ = -1;
}

void RoutingReachability::listen(int sock, int stopFd) {
    char buffer[8192];
    for (;;) {
        pollfd fds[2] = {{sock, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (fds[1].revents != 0) {
            break;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            break;
        }
        // A burst of messages is one change.
        while (::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
        announce();
    }
    ::close(sock);
}

}  // namespace vellaro
