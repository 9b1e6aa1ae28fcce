#include "components/morphing/ZKPixelateEffect.h"

#include "components/morphing/ZKMorphingLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellaro {

ZKCharacterLimbo ZKPixelateEffect::disappear(const QString& character, const QRectF& old,
                                             qreal fontSize, float progress) {
    return {character, old, 1.0 - progress, fontSize, progress};
}

ZKCharacterLimbo ZKPixelateEffect::appear(const QString& character, const QRectF& target,
                                          qreal fontSize, float progress) {
    return {character, target, progress, fontSize, 1.0 - progress};
}

QImage ZKPixelateEffect::pixelatedImage(const ZKCharacterLimbo& limbo, const QFont& font,
                                        const QColor& textColor, qreal screenScale) {
    const double pixel = limbo.drawingProgress * 6.0;
    const double scale = 1.0 / pixel < screenScale ? 1.0 / pixel : screenScale;
    const QRectF& r = limbo.rect;
    const int width = static_cast<int>(std::ceil(r.width() * scale));
    const int height = static_cast<int>(std::ceil(r.height() * scale));
    if (!(r.width() > 0) || !(r.height() > 0) || width <= 0 || height <= 0) {
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QColor color = textColor;
    color.setAlphaF(
        std::clamp(2.0f - 2.0f * static_cast<float>(limbo.drawingProgress) + 0.01f, 0.0f, 1.0f));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), limbo.character);
    return image;
}

bool ZKPixelateEffect::draw(QPainter& painter, const ZKCharacterLimbo& limbo, const QFont& font,
                            const QColor& textColor) {
    if (!(limbo.drawingProgress > 0)) {
        return false;
    }
    const qreal screenScale =
        painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage image = pixelatedImage(limbo, font, textColor, screenScale);
    if (image.isNull()) {
        return true;  // nothing to show for a character without area
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(limbo.rect, image);
    painter.restore();
    return true;
}

void ZKPixelateEffect::load(ZKMorphingLabel& label) {
    ZKMorphingLabel* self = &label;
    const ZKMorphingEffect effect = ZKMorphingEffect::pixelate;
    label.effectClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::disappear)] =
        [self](const QString& character, int index, float value) {
            return disappear(character, self->previousRects()[index], self->fontSize(), value);
        };
    label.effectClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::appear)] =
        [self](const QString& character, int index, float value) {
            return appear(character, self->newRects()[index], self->fontSize(), value);
        };
    label.drawingClosures()[ZKMorphingLabel::closureKey(effect, ZKMorphingPhases::draw)] =
        [self](QPainter& painter, const ZKCharacterLimbo& limbo) {
            return draw(painter, limbo, self->font(), self->textColor());
        };
}

}  // namespace vellaro
