#include "platform/reachability/LinkStates.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <linux/if.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace vellaro {

namespace {

// IF_OPER_UNKNOWN (drivers that do not report it) and IF_OPER_UP; the others mean down,
// not present, below a link that is down, testing or dormant.
bool operationallyUp(quint8 operState) {
    return operState == IF_OPER_UP || operState == IF_OPER_UNKNOWN;
}

class NetlinkSocket {
public:
    NetlinkSocket() : fd_(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~NetlinkSocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<QHash<QString, bool>> LinkStates::read() {
    NetlinkSocket sock;
    if (sock.fd() < 0) {
        return std::nullopt;
    }
    // The kernel answers at once; the timeout only guards against a netlink that never does.
    timeval timeout{2, 0};
    ::setsockopt(sock.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    struct {
        nlmsghdr header;
        ifinfomsg info;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.info.ifi_family = AF_UNSPEC;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(sock.fd(), &request, request.header.nlmsg_len, 0,
                 reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
        return std::nullopt;
    }

    QHash<QString, bool> links;
    alignas(nlmsghdr) char buffer[32768];
    for (;;) {
        const ssize_t received = ::recv(sock.fd(), buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received <= 0) {
            return std::nullopt;
        }
        int remaining = static_cast<int>(received);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, remaining);
             message = NLMSG_NEXT(message, remaining)) {
            if (message->nlmsg_type == NLMSG_DONE) {
                return links;
            }
            if (message->nlmsg_type == NLMSG_ERROR) {
                return std::nullopt;
            }
            if (message->nlmsg_type != RTM_NEWLINK) {
                continue;
            }
            const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(message));
            QString name;
            quint8 operState = IF_OPER_UNKNOWN;
            int attributesLength = static_cast<int>(IFLA_PAYLOAD(message));
            for (auto* attribute = IFLA_RTA(info); RTA_OK(attribute, attributesLength);
                 attribute = RTA_NEXT(attribute, attributesLength)) {
                if (attribute->rta_type == IFLA_IFNAME) {
                    const auto* text = static_cast<const char*>(RTA_DATA(attribute));
                    name =
                        QString::fromUtf8(text, qsizetype(strnlen(text, RTA_PAYLOAD(attribute))));
                } else if (attribute->rta_type == IFLA_OPERSTATE && RTA_PAYLOAD(attribute) >= 1) {
                    operState = *static_cast<const quint8*>(RTA_DATA(attribute));
                }
            }
            const unsigned flags = info->ifi_flags;
            if (!name.isEmpty()) {
                links.insert(name, (flags & IFF_UP) != 0 && (flags & IFF_LOWER_UP) != 0 &&
                                       operationallyUp(operState));
            }
        }
    }
}

std::optional<bool> LinkStates::readSysfs(const QString& sysRoot, const QString& name) {
    QFile operstate(sysRoot + QStringLiteral("/class/net/") + name + QStringLiteral("/operstate"));
    if (!operstate.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray state = operstate.readAll().trimmed();
    if (state == "up") {
        return true;
    }
    if (state != "unknown") {
        return false;
    }
    // Reading the carrier of an interface that is administratively down fails.
    QFile carrier(sysRoot + QStringLiteral("/class/net/") + name + QStringLiteral("/carrier"));
    return carrier.open(QIODevice::ReadOnly) && carrier.readAll().trimmed() == "1";
}

}  // namespace vellaro
