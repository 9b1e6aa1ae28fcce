#include "platform/ui/Device.h"

namespace vellaro {

Device& Device::current() {
    static Device device;
    return device;
}

}  // namespace vellaro
