/*
 * Closed-form easing curves: each is b when t is 0 and b + c when t equals d, with its own shape
 * in between.
 */
#include "components/morphing/ZKEasing.h"

#include <cmath>

namespace vellaro {

float ZKEasing::easeOutQuint(float t, float b, float c, float d) {
    return c * (std::pow(t / d - 1.0f, 5.0f) + 1.0f) + b;
}

float ZKEasing::easeInQuint(float t, float b, float c, float d) {
    const float u = t / d;
    return u * (u * (u * (u * (u * c)))) + b;
}

float ZKEasing::easeOutBack(float t, float b, float c, float d) {
    const float u = t / d - 1.0f;
    return c * (u * u * (3.70158f * u + 2.70158f) + 1.0f) + b;
}

// Four parabolas meet at the breakpoints. The last ends exactly at 1 because 7.5625 × (0.125 /
// 2.75)² is 0.015625.
float ZKEasing::easeOutBounce(float t, float b, float c, float d) {
    float u = t / d;
    if (u < 1.0f / 2.75f) {
        return c * (7.5625f * u * u) + b;
    }
    if (u < 2.0f / 2.75f) {
        u -= 1.5f / 2.75f;
        return c * (7.5625f * u * u + 0.75f) + b;
    }
    if (u < 2.5f / 2.75f) {
        u -= 2.25f / 2.75f;
        return c * (7.5625f * u * u + 0.9375f) + b;
    }
    u -= 2.625f / 2.75f;
    return c * (7.5625f * u * u + 0.984375f) + b;
}

}  // namespace vellaro
