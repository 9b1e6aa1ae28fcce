#pragma once

#include "components/morphing/ZKCharacterLimbo.h"

class QPainter;

namespace vellaro {

class ZKMorphingLabel;

// Leaving characters tip over around their bottom centre, swing past the horizontal and drop
// away while fading; arriving ones grow into place.
class ZKFallEffect {
public:
    static void load(ZKMorphingLabel& label);

    static float progress(int index, float progress, float characterDelay, bool isNewChar);
    static ZKCharacterLimbo disappear(const QString& character, const QRectF& old, qreal fontSize,
                                      float progress);
    static ZKCharacterLimbo appear(const QString& character, const QRectF& target, qreal fontSize,
                                   float progress, float morphingProgress);

    // Where a falling character's bottom centre is, how far it has turned (degrees) and its
    // alpha, for a drawing progress above 0.
    struct Pose {
        QPointF pivot;
        qreal angle = 0;
        qreal alpha = 1;
    };
    static Pose pose(const ZKCharacterLimbo& limbo, qreal fontSize);
    // False when the limbo is not falling (drawn the default way).
    static bool draw(QPainter& painter, const ZKCharacterLimbo& limbo, ZKMorphingLabel& label);
};

}  // namespace vellaro
