#pragma once

#include "components/morphing/ZKCharacterLimbo.h"
#include "components/morphing/ZKMorphingEffect.h"

#include <QColor>
#include <QFont>

class QPainter;

namespace vellaro {

class ZKMorphingLabel;

// What the sparkle, burn and anvil effects share: the emitters are cleared at the start of a
// morph, old characters follow the overall progress, new ones arrive in an irregular order,
// and leaving characters fade in place.
class ZKEmitterEffects {
public:
    // k is 1.5 for sparkle and burn, 1.7 for anvil.
    static float progress(int index, float progress, float characterDelay, bool isNewChar, float k);
    static ZKCharacterLimbo disappear(const QString& character, const QRectF& old, qreal fontSize,
                                      float progress);
    // Shows the top drawingProgress of the character's height: revealed from the top down.
    // False when the limbo has no drawing progress (drawn the default way).
    static bool drawMasked(QPainter& painter, const ZKCharacterLimbo& limbo, const QFont& font,
                           const QColor& textColor);
    // Stores the start (clearing the emitters), progress and disappear closures of an effect.
    static void loadShared(ZKMorphingLabel& label, ZKMorphingEffect effect, float k);
    // Sparkle and burn: the shared closures with k 1.5, the appear closure given, the masked
    // drawing and a redraw on every second frame.
    using Appear = ZKCharacterLimbo (*)(ZKMorphingLabel& label, const QString& character, int index,
                                        float progress);
    static void loadRevealing(ZKMorphingLabel& label, ZKMorphingEffect effect, Appear appear);
};

}  // namespace vellaro
