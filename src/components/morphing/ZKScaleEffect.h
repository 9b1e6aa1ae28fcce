#pragma once

#include "components/morphing/ZKCharacterLimbo.h"

namespace vellaro {

// The built-in morph: staying characters slide to their new places, leaving ones shrink away
// downwards and fade, arriving ones grow into place.
class ZKScaleEffect {
public:
    // An old character that stays or moves: only its x goes from old to target.
    static ZKCharacterLimbo slide(const QString& character, const QRectF& old, const QRectF& target,
                                  qreal fontSize, float progress);
    static ZKCharacterLimbo disappear(const QString& character, const QRectF& old, qreal fontSize,
                                      float progress);
    // Its alpha follows the overall progress of the morph, not the character's own.
    static ZKCharacterLimbo appear(const QString& character, const QRectF& target, qreal fontSize,
                                   float progress, float morphingProgress);
};

}  // namespace vellaro
