#pragma once

#include "platform/time/Clock.h"

#include <QList>

#include <functional>

class QWidget;

namespace vellaro {

// Brings views in: each starts at the initial alpha, zoomed to the given scale about its
// centre, and moves to its own frame and the final alpha over the duration; each view starts
// the interval later than the one before. The completion runs once, when all have finished.
// Frames and timing follow the clock, so tests drive them with a manual clock.
class EntranceAnimation {
public:
    struct Parameters {
        double zoomScale = 1.0;
        double initialAlpha = 0.0;
        double finalAlpha = 1.0;
        double delay = 0.0;     // seconds before the first view starts
        double interval = 0.0;  // seconds between the starts of two views
        double duration = 0.3;  // seconds each view takes
    };

    static void animate(const QList<QWidget*>& views, const Parameters& parameters,
                        std::function<void()> completion = {}, Clock& clock = Clock::shared());

    // Seconds from the start until the last view has finished.
    static double totalSeconds(int viewCount, const Parameters& parameters);
};

}  // namespace vellaro
