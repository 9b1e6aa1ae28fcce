#include "platform/outputvolume/InProcessOutputVolume.h"

#include <algorithm>

namespace vellaro {

void InProcessOutputVolume::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0F, 1.0F);
}

}  // namespace vellaro
