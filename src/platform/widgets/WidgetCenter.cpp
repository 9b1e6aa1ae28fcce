#include "platform/widgets/WidgetCenter.h"

#include "platform/widgets/DBusWidgetCenter.h"

#include <atomic>

namespace vellaro {

namespace {

std::atomic<WidgetCenter*>& installedCenter() {
    static std::atomic<WidgetCenter*> center{nullptr};
    return center;
}

}  // namespace

WidgetCenter& WidgetCenter::shared() {
    WidgetCenter* installed = installedCenter().load();
    if (installed != nullptr) {
        return *installed;
    }
    // Made on first use and kept for the life of the process.
    static WidgetCenter* center = DBusWidgetCenter::fromDefaults();
    return *center;
}

void WidgetCenter::setShared(WidgetCenter* center) {
    installedCenter().store(center);
}

}  // namespace vellaro
