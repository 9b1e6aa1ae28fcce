#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace vellaro {

// Whether each network interface can carry traffic now: administratively up, with a carrier,
// and operationally up (or of a kind that does not report it). A default route over a link
// that lost its carrier stays in the routing table, marked "linkdown".
class LinkStates {
public:
    // Every interface of this network namespace, from the kernel over netlink; none when
    // netlink cannot be asked.
    static std::optional<QHash<QString, bool>> read();
    // One interface from sysfs under sysRoot (operstate and carrier); none when unknown there.
    static std::optional<bool> readSysfs(const QString& sysRoot, const QString& name);
};

}  // namespace vellaro
