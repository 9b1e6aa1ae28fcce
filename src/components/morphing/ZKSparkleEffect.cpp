#include "components/morphing/ZKSparkleEffect.h"

#include "components/morphing/ZKEmitterEffects.h"
#include "components/morphing/ZKEmitterView.h"
#include "components/morphing/ZKMorphingLabel.h"

#include <numbers>

namespace vellaro {

ZKCharacterLimbo ZKSparkleEffect::appear(ZKMorphingLabel& label, const QString& character,
                                         int index, float progress) {
    const QRectF r = label.newRects()[index];
    const qreal fontSize = label.fontSize();
    if (character != QStringLiteral(" ")) {
        const QColor color = label.textColor();
        ZKRandom& random = label.random();
        ZKEmitter emitter = label.emitterView()->makeEmitter(
            QStringLiteral("c") + QString::number(index), QStringLiteral("Sparkle"),
            label.morphingDuration(), [&](ZKEmitterLayer& layer, ZKEmitterCell& cell) {
                layer.emitterSize = QSizeF(r.width(), 1);
                layer.renderMode = ZKEmitterLayer::RenderMode::unordered;
                cell.emissionLongitude = std::numbers::pi / 2;
                cell.scale = fontSize / 300.0;
                cell.scaleSpeed = fontSize / 300.0 * -1.5;
                cell.color = color;
                cell.birthRate =
                    static_cast<float>(fontSize) * static_cast<float>(random.below(7) + 3);
            });
        emitter.layer->emitterPosition =
            QPointF(r.x() + r.width() * 0.5, r.y() + r.height() * progress * 0.9);
        emitter.startEmitting();
    }
    return {character, r, label.morphingProgress(), fontSize, progress};
}

void ZKSparkleEffect::load(ZKMorphingLabel& label) {
    ZKEmitterEffects::loadRevealing(label, ZKMorphingEffect::sparkle, &appear);
}

}  // namespace vellaro
