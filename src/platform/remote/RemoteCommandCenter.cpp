#include "platform/remote/RemoteCommandCenter.h"

namespace vellaro {

RemoteCommandCenter& RemoteCommandCenter::shared() {
    static RemoteCommandCenter* center = new RemoteCommandCenter;
    return *center;
}

}  // namespace vellaro
