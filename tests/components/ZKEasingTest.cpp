/*
 * Checks the easing curves against known values, then checks that start offsets and change scales
 * them, that out-back overshoots and that out-bounce joins up at its piece edges. Each curve takes
 * (t, start, change, duration); most cases use start 0 and change 1, so the result is the bare
 * curve value.
 */
#include "components/morphing/ZKEasing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vellaro {
namespace {

struct EasingCase {
    const char* name;
    std::function<float(float, float, float, float)> curve;
    float t;
    float d;
    float expected;
};

TEST(ZKEasingTest, CurvesGiveTheirValues) {
    // t is not clamped to the duration: "inQuint 0.6 over 0.5" evaluates (0.6 / 0.5)^5 = 1.2^5 =
    // 2.48832. Out-quint at 0.5 is (0.5 − 1)^5 + 1 = 0.96875.
    const std::vector<EasingCase> cases = {
        {"outQuint 0", ZKEasing::easeOutQuint, 0.0f, 1.0f, 0.0f},
        {"outQuint 0.5", ZKEasing::easeOutQuint, 0.5f, 1.0f, 0.96875f},
        {"outQuint 1", ZKEasing::easeOutQuint, 1.0f, 1.0f, 1.0f},
        {"outQuint 0.25", ZKEasing::easeOutQuint, 0.25f, 1.0f, 0.7626953f},
        {"inQuint 0.5", ZKEasing::easeInQuint, 0.5f, 1.0f, 0.03125f},
        {"inQuint 0.6 over 0.5", ZKEasing::easeInQuint, 0.6f, 0.5f, 2.48832f},
        {"inQuint 1", ZKEasing::easeInQuint, 1.0f, 1.0f, 1.0f},
        {"outBack 1", ZKEasing::easeOutBack, 1.0f, 1.0f, 1.0f},
        {"outBack 0.5", ZKEasing::easeOutBack, 0.5f, 1.0f, 1.2126975f},
        {"outBounce 0.2", ZKEasing::easeOutBounce, 0.2f, 1.0f, 0.3025f},
        {"outBounce 0.5", ZKEasing::easeOutBounce, 0.5f, 1.0f, 0.765625f},
        {"outBounce 0.8", ZKEasing::easeOutBounce, 0.8f, 1.0f, 0.94f},
        {"outBounce 0.95", ZKEasing::easeOutBounce, 0.95f, 1.0f, 0.98453125f},
        {"outBounce 1", ZKEasing::easeOutBounce, 1.0f, 1.0f, 1.0f},
    };
    for (const EasingCase& c : cases) {
        EXPECT_NEAR(c.curve(c.t, 0.0f, 1.0f, c.d), c.expected, 2e-6f) << c.name;
    }
}

TEST(ZKEasingTest, StartAndChangeScaleTheCurve) {
    // With three arguments the duration acts as 1 here, since the expected value uses the t = 0.5
    // curve value unchanged.
    EXPECT_FLOAT_EQ(ZKEasing::easeOutQuint(0.5f, 10.0f, 2.0f), 10.0f + 2.0f * 0.96875f);
    EXPECT_FLOAT_EQ(ZKEasing::easeOutBounce(0.5f, 1.0f, 4.0f), 1.0f + 4.0f * 0.765625f);
    // t = 1 over d = 2 gives (1/2)^5 = 1/32, which change −2 scales and start 3 offsets.
    EXPECT_FLOAT_EQ(ZKEasing::easeInQuint(1.0f, 3.0f, -2.0f, 2.0f), 3.0f - 2.0f / 32.0f);
}

TEST(ZKEasingTest, OutBackOvershootsWithTheStrongerConstant) {
    EXPECT_NEAR(ZKEasing::easeOutBack(0.0f, 0.0f, 1.0f), 0.0f, 1e-6f);
    float peak = 0;
    float peakAt = 0;
    // Scans t in steps of 1/10000 for the largest value; the overshoot peaks near 1.2132 at t ≈
    // 0.5134, above the end value 1.
    for (int i = 0; i <= 10000; ++i) {
        const float t = static_cast<float>(i) / 10000.0f;
        const float value = ZKEasing::easeOutBack(t, 0.0f, 1.0f);
        if (value > peak) {
            peak = value;
            peakAt = t;
        }
    }
    EXPECT_NEAR(peak, 1.2132f, 1e-4f);
    EXPECT_NEAR(peakAt, 0.5134f, 1e-3f);
}

TEST(ZKEasingTest, OutBounceMeetsItselfAtTheSegmentEdges) {
    for (const float edge : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) {
        // nextafter toward 0 gives the largest float below the edge, so before comes from the
        // piece left of the join and at from the piece right of it.
        const float before = ZKEasing::easeOutBounce(std::nextafter(edge, 0.0f), 0.0f, 1.0f);
        const float at = ZKEasing::easeOutBounce(edge, 0.0f, 1.0f);
        EXPECT_NEAR(before, at, 1e-5f) << edge;
    }
}

}  // namespace
}  // namespace vellaro
