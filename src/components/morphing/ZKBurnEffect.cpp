#include "components/morphing/ZKBurnEffect.h"

#include "components/morphing/ZKEmitterEffects.h"
#include "components/morphing/ZKEmitterView.h"
#include "components/morphing/ZKMorphingLabel.h"

#include <numbers>

namespace vellaro {

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

void ZKBurnEffect::configureFire(ZKEmitterLayer& layer, ZKEmitterCell& cell, const QRectF& rect,
                                 qreal fontSize, float morphingDuration, ZKRandom& random) {
    layer.emitterSize = QSizeF(rect.width(), 1);
    layer.renderMode = ZKEmitterLayer::RenderMode::additive;
    layer.emitterMode = ZKEmitterLayer::Mode::outline;
    cell.emissionLongitude = kPi / 2;
    cell.scale = fontSize / 160.0;
    cell.scaleSpeed = fontSize / 100.0;
    cell.birthRate = static_cast<float>(fontSize);
    cell.emissionLongitude = static_cast<double>(random.below(30));
    cell.emissionRange = kPi / 4;
    cell.alphaSpeed = morphingDuration * -3.0;
    cell.yAcceleration = 10;
    cell.velocity = 10 + random.below(3);
    cell.velocityRange = 10;
    cell.spin = 0;
    cell.spinRange = 0;
    cell.lifetime = morphingDuration / 3.0f;
}

void ZKBurnEffect::configureSmoke(ZKEmitterLayer& layer, ZKEmitterCell& cell, const QRectF& rect,
                                  qreal fontSize, float morphingDuration, ZKRandom& random) {
    layer.emitterSize = QSizeF(rect.width(), 10);
    layer.renderMode = ZKEmitterLayer::RenderMode::additive;
    layer.emitterMode = ZKEmitterLayer::Mode::volume;
    cell.emissionLongitude = kPi / 2;
    cell.scale = fontSize / 40.0;
    cell.scaleSpeed = fontSize / 100.0;
    cell.birthRate = static_cast<float>(fontSize) / static_cast<float>(random.below(10) + 10);
    cell.emissionLongitude = 0;
    cell.emissionRange = kPi / 4;
    cell.alphaSpeed = morphingDuration * -3.0;
    cell.yAcceleration = -5;
    cell.velocity = 20 + random.below(15);
    cell.velocityRange = 20;
    cell.spin = static_cast<float>(random.below(30)) / 10.0f;
    cell.spinRange = 3;
    cell.lifetime = morphingDuration;
}

ZKCharacterLimbo ZKBurnEffect::appear(ZKMorphingLabel& label, const QString& character, int index,
                                      float progress) {
    const QRectF r = label.newRects()[index];
    const qreal fontSize = label.fontSize();
    if (character != QStringLiteral(" ")) {
        const float duration = label.morphingDuration();
        ZKRandom& random = label.random();
        const QPointF at(r.x() + r.width() * 0.5, r.y() + r.height() * progress / 1.2);
        const QString number = QString::number(index);
        ZKEmitter fire = label.emitterView()->makeEmitter(
            QStringLiteral("c") + number, QStringLiteral("Fire"), duration,
            [&](ZKEmitterLayer& layer, ZKEmitterCell& cell) {
                configureFire(layer, cell, r, fontSize, duration, random);
            });
        fire.layer->emitterPosition = at;
        fire.startEmitting();
        ZKEmitter smoke = label.emitterView()->makeEmitter(
            QStringLiteral("s") + number, QStringLiteral("Smoke"), duration,
            [&](ZKEmitterLayer& layer, ZKEmitterCell& cell) {
                configureSmoke(layer, cell, r, fontSize, duration, random);
            });
        smoke.layer->emitterPosition = at;
        smoke.startEmitting();
    }
    return {character, r, 1.0, fontSize, progress};
}

void ZKBurnEffect::load(ZKMorphingLabel& label) {
    ZKEmitterEffects::loadRevealing(label, ZKMorphingEffect::burn, &appear);
}

}  // namespace vellaro
