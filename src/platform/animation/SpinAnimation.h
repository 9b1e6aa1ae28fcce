#pragma once

#include "platform/time/Clock.h"

namespace vellaro {

class ImageView;

// Turns an image view from one angle to another (radians, clockwise) at a steady rate,
// starting after a delay, and leaves it at the final angle. Frames follow the clock.
class SpinAnimation {
public:
    struct Parameters {
        double fromRadians = 0.0;
        double toRadians = 0.0;
        double duration = 1.0;    // seconds
        double beginDelay = 0.0;  // seconds from now
    };

    static void spin(ImageView* view, const Parameters& parameters, Clock& clock = Clock::shared());
};

}  // namespace vellaro
