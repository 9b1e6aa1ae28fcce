#pragma once

#include <QMutex>

#include <vector>

namespace vellaro {

// Impact feedback. Desktop Linux has no actuator, so an impact is only recorded
// (the last intensities are kept for anyone who wants to know what was felt).
class HapticFeedback {
public:
    static HapticFeedback& shared();

    void impactOccurred(double intensity);

    std::vector<double> recentIntensities() const;
    void clearRecent();

private:
    static constexpr size_t kKept = 256;
    mutable QMutex mutex_;
    std::vector<double> recent_;
};

}  // namespace vellaro
