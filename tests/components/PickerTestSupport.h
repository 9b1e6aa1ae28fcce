#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>

namespace vellaro::test {

// A phone-sized window whose root screen presents the pickers.
struct PresentingWindow {
    PresentingWindow(int width = 390, int height = 844) {
        window.resize(width, height);
        window.setRootViewController(&root);
        window.makeKeyAndVisible();
    }
    ~PresentingWindow() { window.setRootViewController(nullptr); }

    ViewController root;
    Window window;
};

// The standard cubic timing curves through (0, 0), (x1, y1), (x2, y2), (1, 1): y at x.
inline double cubicTiming(double x1, double y1, double x2, double y2, double x) {
    auto bezier = [](double a, double b, double t) {
        return 3 * (1 - t) * (1 - t) * t * a + 3 * (1 - t) * t * t * b + t * t * t;
    };
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (bezier(x1, x2, mid) < x ? lo : hi) = mid;
    }
    return bezier(y1, y2, (lo + hi) / 2);
}

inline double easeIn(double x) {
    return cubicTiming(0.42, 0, 1, 1, x);
}
inline double easeOut(double x) {
    return cubicTiming(0, 0, 0.58, 1, x);
}

}  // namespace vellaro::test
