/*
 * Implements what the sparkle, burn and anvil effects share and installs it as closures in a
 * label's closure maps, keyed by effect and phase. The closures hold a raw pointer to the label
 * and read its delay, font, colour and previous rectangles when they are called, so they use the
 * label's state at that moment. loadRevealing builds on loadShared and adds the appear,
 * masked-drawing and frame-skip closures.
 */
#include "components/morphing/ZKEmitterEffects.h"

#include "components/morphing/ZKEmitterView.h"
#include "components/morphing/ZKMorphingLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellaro {

float ZKEmitterEffects::progress(int index, float progress, float characterDelay, bool isNewChar,
                                 float k) {
    if (!isNewChar) {
        // Old characters follow the clamped overall progress, and NaN counts as 0.
        return std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    }
    // New characters are shifted by sin(index), so some lead and some lag. Index 1, progress 0.5,
    // delay 0.1 and k 1.5 give 0.5 + 0.1 × 0.841 × 1.5 ≈ 0.626; index 0 is unshifted. The floor is
    // 0.0001, not 0.
    const float value = progress + characterDelay * (std::sin(static_cast<float>(index)) * k);
    return std::isnan(value) ? 0.0001f : std::clamp(value, 0.0001f, 1.0f);
}

ZKCharacterLimbo ZKEmitterEffects::disappear(const QString& character, const QRectF& old,
                                             qreal fontSize, float progress) {
    // Keeps the old rectangle and fades alpha to 0 at progress 1. drawingProgress 0 makes
    // drawMasked decline, so the default drawing is used.
    return {character, old, 1.0 - progress, fontSize, 0.0};
}

bool ZKEmitterEffects::drawMasked(QPainter& painter, const ZKCharacterLimbo& limbo,
                                  const QFont& font, const QColor& textColor) {
    // NaN fails this test as well, so it also falls back to the default drawing.
    if (!(limbo.drawingProgress > 0)) {
        return false;
    }
    const QRectF& r = limbo.rect;
    // At least 1% of the height shows; a rect 20 high at progress 0.25 is clipped to its top 5.
    const qreal height = r.height() * std::max(0.01, limbo.drawingProgress);
    if (!(r.width() > 0) || !(height > 0)) {
        return true;  // no picture for a character without area
    }
    // save and restore keep the clip, font and pen from reaching later drawing.
    painter.save();
    painter.setClipRect(QRectF(r.x(), r.y(), r.width(), height), Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(textColor);
    // Metrics are taken on the painter's device, so the ascent that puts the glyph's top at the
    // rect's top matches the resolution drawn at.
    const QFontMetricsF metrics(font, painter.device());
    painter.drawText(QPointF(r.x(), r.y() + metrics.ascent()), limbo.character);
    painter.restore();
    return true;
}

void ZKEmitterEffects::loadShared(ZKMorphingLabel& label, ZKMorphingEffect effect, float k) {
    ZKMorphingLabel* self = &label;
    label.startClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::start)] = [self] {
        self->emitterView()->clearEmitters();
    };
    label.progressClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::progress)] =
        [self, k](int index, float value, bool isNewChar) {
            // The delay is read from the label on every call rather than captured, so changing it
            // takes effect at once.
            return progress(index, value, self->morphingCharacterDelay(), isNewChar, k);
        };
    label.effectClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::disappear)] =
        [self](const QString& character, int index, float value) {
            return disappear(character, self->previousRects()[index], self->fontSize(), value);
        };
}

void ZKEmitterEffects::loadRevealing(ZKMorphingLabel& label, ZKMorphingEffect effect,
                                     Appear appear) {
    ZKMorphingLabel* self = &label;
    // Revealing effects always use k 1.5.
    loadShared(label, effect, 1.5f);
    label.effectClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::appear)] =
        [self, appear](const QString& character, int index, float progress) {
            return appear(*self, character, index, progress);
        };
    label.drawingClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::draw)] =
        [self](QPainter& painter, const ZKCharacterLimbo& limbo) {
            return drawMasked(painter, limbo, self->font(), self->textColor());
        };
    label.skipFramesClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::skipFrames)] =
        [] { return 1; };
}

}  // namespace vellaro
