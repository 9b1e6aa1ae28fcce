#include "components/morphing/ZKAnvilEffect.h"

#include "components/morphing/ZKEasing.h"
#include "components/morphing/ZKEmitterEffects.h"
#include "components/morphing/ZKEmitterView.h"
#include "components/morphing/ZKMorphingLabel.h"

#include <numbers>
#include <optional>

namespace vellaro {

namespace {

constexpr double kPi = std::numbers::pi;

struct SmokeSide {
    const char* name;
    double xAcceleration;
    double longitude;
    double range;
    double spin;
};

struct FragmentSide {
    const char* name;
    double velocity;
    std::optional<double> velocityRange;  // unset: the default
    double yAcceleration;
    std::optional<double> xAcceleration;  // unset: the default
    double longitude;
    double range;
    double alphaSpeed;
};

}  // namespace

void ZKAnvilEffect::start(ZKMorphingLabel& label) {
    ZKEmitterView* view = label.emitterView();
    view->clearEmitters();
    const std::vector<QRectF>& rects = label.newRects();
    if (rects.empty()) {
        return;
    }
    const QRectF c = rects[rects.size() / 2];
    const QPointF burst(c.x(), c.y() + c.height() / 1.3);
    const qreal fontSize = label.fontSize();
    const float duration = label.morphingDuration();
    ZKRandom& random = label.random();

    for (const SmokeSide& side : {SmokeSide{"leftSmoke", 70, -kPi / 2, kPi / 20, 10},
                                  SmokeSide{"rightSmoke", -70, kPi / 2, -kPi / 20, -10}}) {
        view->makeEmitter(QString::fromLatin1(side.name), QStringLiteral("Smoke"), 0.6f,
                          [&](ZKEmitterLayer& layer, ZKEmitterCell& cell) {
                              layer.emitterSize = QSizeF(1, 1);
                              layer.emitterPosition = burst;
                              layer.renderMode = ZKEmitterLayer::RenderMode::unordered;
                              cell.emissionLongitude = kPi / 2;
                              cell.scale = fontSize / 90.0;
                              cell.scaleSpeed = fontSize / 130.0;
                              cell.birthRate = 60;
                              cell.velocity = 80 + random.below(60);
                              cell.velocityRange = 100;
                              cell.yAcceleration = -40;
                              cell.xAcceleration = side.xAcceleration;
                              cell.emissionLongitude = side.longitude;
                              cell.emissionRange = side.range;
                              cell.lifetime = duration * 2.0f;
                              cell.spin = side.spin;
                              cell.alphaSpeed = -0.5 / duration;
                          });
    }
    const FragmentSide sides[] = {
        {"leftFragments", 350, std::nullopt, 0, 10.0 * random.below(10), -kPi / 2, kPi / 20, -2},
        {"rightFragments", 350, std::nullopt, 0, -10.0 * random.below(10), kPi / 2, -kPi / 20, -2},
        {"fragments", 250, 30.0 + random.below(20), 500, std::nullopt, 0, kPi / 2, -1},
    };
    const QColor color = label.textColor();
    for (const FragmentSide& side : sides) {
        view->makeEmitter(QString::fromLatin1(side.name), QStringLiteral("Fragment"), 0.6f,
                          [&](ZKEmitterLayer& layer, ZKEmitterCell& cell) {
                              layer.emitterSize = QSizeF(fontSize, 1);
                              layer.emitterPosition = burst;
                              cell.scale = fontSize / 90.0;
                              cell.scaleSpeed = fontSize / 40.0;
                              cell.color = color;
                              cell.birthRate = 60;
                              cell.lifetime = duration;
                              cell.velocity = side.velocity;
                              if (side.velocityRange.has_value()) {
                                  cell.velocityRange = *side.velocityRange;
                              }
                              cell.yAcceleration = side.yAcceleration;
                              if (side.xAcceleration.has_value()) {
                                  cell.xAcceleration = *side.xAcceleration;
                              }
                              cell.emissionLongitude = side.longitude;
                              cell.emissionRange = side.range;
                              cell.alphaSpeed = side.alphaSpeed;
                          });
    }
}

ZKCharacterLimbo ZKAnvilEffect::appear(ZKMorphingLabel& label, const QString& character, int index,
                                       float progress) {
    QRectF r = label.newRects()[index];
    if (progress < 1) {
        r.moveTop(static_cast<float>(r.y()) * ZKEasing::easeOutBounce(progress, 0.0f, 1.0f, 1.0f));
    }
    const float duration = label.morphingDuration();
    ZKEmitterView* view = label.emitterView();
    const auto burst = [&](std::initializer_list<const char*> names, const char* particle,
                           float end) {
        for (const char* name : names) {
            ZKEmitter emitter =
                view->makeEmitter(QString::fromLatin1(name), QString::fromLatin1(particle), 0.6f);
            if (progress > end) {
                emitter.layer->setBirthRate(0);
            }
            emitter.startEmitting();
        }
    };
    if (progress > duration * 0.5f) {
        burst({"fragments", "leftFragments", "rightFragments"}, "Fragment", duration * 0.55f);
    }
    if (progress > duration * 0.63f) {
        burst({"leftSmoke", "rightSmoke"}, "Smoke", duration * 0.7f);
    }
    return {character, r, label.morphingProgress(), label.fontSize(), progress};
}

void ZKAnvilEffect::load(ZKMorphingLabel& label) {
    ZKMorphingLabel* self = &label;
    const ZKMorphingEffect effect = ZKMorphingEffect::anvil;
    ZKEmitterEffects::loadShared(label, effect, 1.7f);
    label.startClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::start)] = [self] {
        start(*self);
    };
    label.effectClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::appear)] =
        [self](const QString& character, int index, float progress) {
            return appear(*self, character, index, progress);
        };
}

}  // namespace vellaro
