#pragma once

#include "components/morphing/ZKCharacterLimbo.h"

#include <QColor>
#include <QFont>
#include <QImage>

class QPainter;

namespace vellaro {

class ZKMorphingLabel;

// Leaving characters dissolve into ever coarser blocks and fade; arriving ones sharpen.
class ZKPixelateEffect {
public:
    static void load(ZKMorphingLabel& label);

    static ZKCharacterLimbo disappear(const QString& character, const QRectF& old, qreal fontSize,
                                      float progress);
    static ZKCharacterLimbo appear(const QString& character, const QRectF& target, qreal fontSize,
                                   float progress);
    // The low-resolution picture of a limbo (one pixel per dp * 6 points, at most the
    // screen's own resolution); null when the limbo has no area.
    static QImage pixelatedImage(const ZKCharacterLimbo& limbo, const QFont& font,
                                 const QColor& textColor, qreal screenScale);
    // False when the limbo is sharp (drawn the default way).
    static bool draw(QPainter& painter, const ZKCharacterLimbo& limbo, const QFont& font,
                     const QColor& textColor);
};

}  // namespace vellaro
