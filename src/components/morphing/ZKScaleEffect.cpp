#include "components/morphing/ZKScaleEffect.h"

#include "components/morphing/ZKEasing.h"

#include <algorithm>

namespace vellaro {

namespace {

constexpr qreal kSmallestSize = 0.0001;

}  // namespace

ZKCharacterLimbo ZKScaleEffect::slide(const QString& character, const QRectF& old,
                                      const QRectF& target, qreal fontSize, float progress) {
    const float oldX = static_cast<float>(old.x());
    const float x = oldX + (static_cast<float>(target.x()) - oldX) *
                               ZKEasing::easeOutQuint(progress, 0.0f, 1.0f);
    return {character, QRectF(x, old.y(), old.width(), old.height()), 1.0, fontSize, 0.0};
}

ZKCharacterLimbo ZKScaleEffect::disappear(const QString& character, const QRectF& old,
                                          qreal fontSize, float progress) {
    const qreal size =
        std::max(kSmallestSize, fontSize - ZKEasing::easeOutQuint(progress, 0.0f, 1.0f) * fontSize);
    return {character, old.translated(0, fontSize - size), 1.0 - progress, size, 0.0};
}

ZKCharacterLimbo ZKScaleEffect::appear(const QString& character, const QRectF& target,
                                       qreal fontSize, float progress, float morphingProgress) {
    const qreal size =
        std::max(kSmallestSize, ZKEasing::easeOutQuint(progress, 0.0f, 1.0f) * fontSize);
    return {character, target.translated(0, fontSize - size), morphingProgress, size, 0.0};
}

}  // namespace vellaro
