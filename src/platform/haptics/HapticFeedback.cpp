#include "platform/haptics/HapticFeedback.h"

namespace vellaro {

HapticFeedback& HapticFeedback::shared() {
    static HapticFeedback feedback;
    return feedback;
}

void HapticFeedback::impactOccurred(double intensity) {
    QMutexLocker lock(&mutex_);
    if (recent_.size() >= kKept) {
        recent_.erase(recent_.begin());
    }
    recent_.push_back(intensity);
}

std::vector<double> HapticFeedback::recentIntensities() const {
    QMutexLocker lock(&mutex_);
    return recent_;
}

void HapticFeedback::clearRecent() {
    QMutexLocker lock(&mutex_);
    recent_.clear();
}

}  // namespace vellaro
