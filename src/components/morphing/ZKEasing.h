#pragma once

namespace vellaro {

// Easing curves of the morphs: t elapsed, b start value, c change, d duration; all in float.
class ZKEasing {
public:
    static float easeOutQuint(float t, float b, float c, float d = 1.0f);
    static float easeInQuint(float t, float b, float c, float d = 1.0f);
    // Overshoots to about 1.2132 near t/d = 0.5134 before settling at 1.
    static float easeOutBack(float t, float b, float c, float d = 1.0f);
    static float easeOutBounce(float t, float b, float c, float d = 1.0f);
};

}  // namespace vellaro
