/*
 * Supplies the fall effect's timing, its poses and a custom drawer. load stores four closures,
 * among them a drawing closure the label tries first for each limbo; when it returns false the
 * label draws the character the default way. disappear stores the character's progress as
 * drawingProgress, and pose turns that value into a pivot, an angle and an alpha.
 */
#include "components/morphing/ZKFallEffect.h"

#include "components/morphing/ZKEasing.h"
#include "components/morphing/ZKMorphingLabel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

// NaN becomes low; any other value is clamped to low..1.
float limited(float value, float low) {
    return std::isnan(value) ? low : std::clamp(value, low, 1.0f);
}

}  // namespace

float ZKFallEffect::progress(int index, float progress, float characterDelay, bool isNewChar) {
    if (isNewChar) {
        // New characters start later by delay * index / 1.7. With progress 0.5, delay 0.1 and
        // index 3, that gives 0.5 - 0.176 = 0.324.
        return limited(progress - characterDelay * static_cast<float>(index) / 1.7f, 0.0f);
    }
    // sin(index) * 1.7 shifts leaving characters by -1.7 to 1.7 delays, so neighbouring characters
    // begin out of order.
    const float order = static_cast<float>(std::sin(static_cast<double>(index))) * 1.7f;
    // The floor of 0.0001 keeps drawingProgress above 0, so draw always takes over a disappearing
    // character.
    return limited(progress + characterDelay * order, 0.0001f);
}

ZKCharacterLimbo ZKFallEffect::disappear(const QString& character, const QRectF& old,
                                         qreal fontSize, float progress) {
    // The rect stays put. The progress itself becomes drawingProgress, which drives the tipping
    // and falling in pose.
    return {character, old, 1.0 - progress, fontSize, progress};
}

ZKCharacterLimbo ZKFallEffect::appear(const QString& character, const QRectF& target,
                                      qreal fontSize, float progress, float morphingProgress) {
    // The glyph size grows from 0 to the full font size.
    const qreal size = ZKEasing::easeOutQuint(progress, 0.0f, 1.0f) * fontSize;
    // The rect is moved down by the part not yet grown, so the glyph grows upward into place.
    return {character, target.translated(0, fontSize - size), morphingProgress, size, 0.0};
}

ZKFallEffect::Pose ZKFallEffect::pose(const ZKCharacterLimbo& limbo, qreal fontSize) {
    const qreal dp = limbo.drawingProgress;
    const QRectF& r = limbo.rect;
    Pose pose;
    // The pivot sits a sixth of a font size above the rect's bottom.
    qreal bottom = r.y() + r.height() - fontSize / 6.0;
    // Past the halfway point the character drops and fades. Its alpha is 2 - 2dp + 0.01, so dp
    // 0.75 gives 0.51 and dp 1 gives 0.01.
    if (dp > 0.5) {
        bottom += ZKEasing::easeInQuint(static_cast<float>(dp - 0.4), 0.0f, 1.0f, 0.5f) * 10.0f;
        pose.alpha = std::clamp(2.0 - 2.0 * dp + 0.01, 0.0, 1.0);
    }
    pose.pivot = QPointF(r.x() + r.width() * 0.5, bottom);
    const float turn = ZKEasing::easeOutBack(std::min(static_cast<float>(dp), 1.0f), 0.0f, 1.0f);
    // The side of the turn depends on sin of the rect's x, so characters at different positions
    // fall different ways.
    pose.angle = turn * (std::sin(r.x()) > 0.5 ? 168.0 : -168.0);
    return pose;
}

bool ZKFallEffect::draw(QPainter& painter, const ZKCharacterLimbo& limbo, ZKMorphingLabel& label) {
    // The negated test also sends NaN to the default drawing.
    if (!(limbo.drawingProgress > 0)) {
        return false;
    }
    const qreal fontSize = label.fontSize();
    const Pose p = pose(limbo, fontSize);
    QColor color = label.textColor();
    // Alpha is only applied past halfway, the same point at which pose starts to fade.
    if (limbo.drawingProgress > 0.5) {
        color.setAlphaF(static_cast<float>(p.alpha));
    }
    const QRectF& r = limbo.rect;
    // save and restore keep this character's transform and pen from leaking into the next limbo.
    painter.save();
    painter.translate(p.pivot);
    painter.rotate(p.angle);
    painter.setPen(color);
    // This offset from the pivot is (-w/2, f/6 - h). With no turn and no drop it lands the text
    // exactly on the rect's top-left.
    label.drawCharacterText(painter, limbo.size, painter.device(),
                            QPointF(-r.width() * 0.5, fontSize / 6.0 - r.height()),
                            limbo.character);
    painter.restore();
    return true;
}

void ZKFallEffect::load(ZKMorphingLabel& label) {
    ZKMorphingLabel* self = &label;
    const ZKMorphingEffect effect = ZKMorphingEffect::fall;
    label.progressClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::progress)] =
        [self](int index, float value, bool isNewChar) {
            return progress(index, value, self->morphingCharacterDelay(), isNewChar);
        };
    label.effectClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::disappear)] =
        [self](const QString& character, int index, float value) {
            return disappear(character, self->previousRects()[index], self->fontSize(), value);
        };
    label.effectClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::appear)] =
        [self](const QString& character, int index, float value) {
            return appear(character, self->newRects()[index], self->fontSize(), value,
                          self->morphingProgress());
        };
    label.drawingClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::draw)] =
        [self](QPainter& painter, const ZKCharacterLimbo& limbo) {
            return draw(painter, limbo, *self);
        };
}

}  // namespace vellaro
