/*
 * Supplies the evaporate effect's per-character timing and its two poses. load stores three
 * closures in the label's tables under the evaporate keys. The closures capture a raw label
 * pointer and read its progress, delay, rects and font size each time they are called.
 */
#include "components/morphing/ZKEvaporateEffect.h"

#include "components/morphing/ZKEasing.h"
#include "components/morphing/ZKMorphingLabel.h"

#include <algorithm>
#include <cmath>

namespace vellaro {

float ZKEvaporateEffect::progress(int index, float morphingProgress, float characterDelay,
                                  bool isNewChar) {
    // Because the magnitude of cos(index) * 1.2 is at most 1.2, the rounded result is only -1, 0
    // or 1. For example, index 0 gives 1.2 and rounds to 1, index 2 gives -0.499 and rounds to 0,
    // and index 3 gives -1.188 and rounds to -1.
    const long waves = std::lround(std::cos(static_cast<double>(index)) * 1.2);
    // New characters take the opposite sign, so a character that leaves early arrives late.
    const float delay = isNewChar ? -characterDelay : characterDelay;
    const float result = morphingProgress + delay * static_cast<float>(waves);
    // NaN becomes 0; any other value is clamped to 0..1.
    return std::isnan(result) ? 0.0f : std::clamp(result, 0.0f, 1.0f);
}

ZKCharacterLimbo ZKEvaporateEffect::disappear(const QString& character, const QRectF& old,
                                              qreal fontSize, float progress) {
    const float eased = ZKEasing::easeOutQuint(progress, 0.0f, 1.0f);
    // The character rises by up to 0.8 font sizes as its alpha falls from 1 to 0. A drawing
    // progress of 0 leaves it to the label's default drawing.
    return {character, old.translated(0, -0.8 * fontSize * eased), 1.0 - eased, fontSize, 0.0};
}

ZKCharacterLimbo ZKEvaporateEffect::appear(const QString& character, const QRectF& target,
                                           qreal fontSize, float progress, float morphingProgress) {
    const float remaining = 1.0f - ZKEasing::easeOutQuint(progress, 0.0f, 1.0f);
    // The character starts 1.2 font sizes below its target and eases up into place. Its alpha
    // follows the overall morphing progress, not its own progress.
    return {character, target.translated(0, fontSize * remaining * 1.2), morphingProgress, fontSize,
            0.0};
}

void ZKEvaporateEffect::load(ZKMorphingLabel& label) {
    ZKMorphingLabel* self = &label;
    const ZKMorphingEffect effect = ZKMorphingEffect::evaporate;
    label.progressClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::progress)] =
        [self](int index, float /*progress*/, bool isNewChar) {
            return progress(index, self->morphingProgress(), self->morphingCharacterDelay(),
                            isNewChar);
        };
    label.effectClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::disappear)] =
        [self](const QString& character, int index, float progress) {
            // The label's limbo builders bounds-check index against previousRects and newRects
            // before calling these closures.
            return disappear(character, self->previousRects()[index], self->fontSize(), progress);
        };
    label.effectClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::appear)] =
        [self](const QString& character, int index, float progress) {
            return appear(character, self->newRects()[index], self->fontSize(), progress,
                          self->morphingProgress());
        };
}

}  // namespace vellaro
