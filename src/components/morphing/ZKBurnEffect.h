#pragma once

#include "components/morphing/ZKCharacterLimbo.h"

namespace vellaro {

class ZKMorphingLabel;
class ZKRandom;
class ZKEmitterLayer;
struct ZKEmitterCell;

// Arriving characters are revealed from the top down above a line of fire and smoke; leaving
// ones fade.
class ZKBurnEffect {
public:
    static void load(ZKMorphingLabel& label);
    // Starts the character's fire and smoke emitters (not for a space) and gives its limbo.
    static ZKCharacterLimbo appear(ZKMorphingLabel& label, const QString& character, int index,
                                   float progress);
    static void configureFire(ZKEmitterLayer& layer, ZKEmitterCell& cell, const QRectF& rect,
                              qreal fontSize, float morphingDuration, ZKRandom& random);
    static void configureSmoke(ZKEmitterLayer& layer, ZKEmitterCell& cell, const QRectF& rect,
                               qreal fontSize, float morphingDuration, ZKRandom& random);
};

}  // namespace vellaro
