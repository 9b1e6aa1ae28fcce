#include "platform/ui/ViewAnimation.h"

#include <QVariantAnimation>

namespace vellaro {

namespace {
bool& enabledFlag() {
    static bool enabled = true;
    return enabled;
}
}  // namespace

bool ViewAnimation::areAnimationsEnabled() {
    return enabledFlag();
}

void ViewAnimation::setAnimationsEnabled(bool enabled) {
    enabledFlag() = enabled;
}

void ViewAnimation::animate(QObject* owner, double seconds, const std::function<void(double)>& step,
                            const std::function<void()>& completion, QEasingCurve curve) {
    if (!areAnimationsEnabled() || seconds <= 0 || owner == nullptr) {
        step(1.0);
        if (completion) {
            completion();
        }
        return;
    }
    auto* animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(static_cast<int>(seconds * 1000));
    animation->setEasingCurve(curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged,
                     [step](const QVariant& value) { step(value.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, [completion] {
        if (completion) {
            completion();
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace vellaro
