#pragma once

#include <QEasingCurve>

#include <functional>

class QObject;

namespace vellaro {

// Timed view animations on Qt's animation clock, with the global switch that turns them off.
class ViewAnimation {
public:
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // Calls step with the progress 0...1 over the duration, then completion. With animations
    // off, or a duration of 0, step(1) and completion run at once. The animation stops when
    // owner is destroyed.
    static void animate(QObject* owner, double seconds, const std::function<void(double)>& step,
                        const std::function<void()>& completion = {},
                        QEasingCurve curve = QEasingCurve::InOutQuad);
};

}  // namespace vellaro
