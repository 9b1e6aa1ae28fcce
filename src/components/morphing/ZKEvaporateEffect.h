#pragma once

#include "components/morphing/ZKCharacterLimbo.h"

namespace vellaro {

class ZKMorphingLabel;

// Leaving characters rise and fade like steam; arriving ones rise from below into place.
class ZKEvaporateEffect {
public:
    static void load(ZKMorphingLabel& label);

    // Characters start in small waves: the delay counts round(cos(index) * 1.2) times.
    static float progress(int index, float morphingProgress, float characterDelay, bool isNewChar);
    static ZKCharacterLimbo disappear(const QString& character, const QRectF& old, qreal fontSize,
                                      float progress);
    static ZKCharacterLimbo appear(const QString& character, const QRectF& target, qreal fontSize,
                                   float progress, float morphingProgress);
};

}  // namespace vellaro
