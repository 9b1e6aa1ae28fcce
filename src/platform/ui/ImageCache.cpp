#include "platform/ui/ImageCache.h"

#include "platform/ui/Images.h"

#include <QPainter>

namespace vellaro {

bool ImageCache::draw(QPainter& painter, const QString& name, const QRectF& target,
                      const QSize& canvas, qreal devicePixelRatio, const QColor& tint) {
    if (name.isEmpty() || canvas.isEmpty()) {
        return false;
    }
    prepare(name, target, canvas, devicePixelRatio, tint);
    if (!valid_) {
        return false;
    }
    painter.drawPixmap(QPointF(0, 0), pixmap_);
    return true;
}

bool ImageCache::drawScaled(QPainter& painter, const QString& name, const QRectF& target,
                            const QSizeF& renderSize, qreal devicePixelRatio, const QColor& tint) {
    const QRectF rendered(QPointF(0, 0), renderSize);
    const QSize canvas = rendered.toAlignedRect().size();
    if (name.isEmpty() || canvas.isEmpty()) {
        return false;
    }
    prepare(name, rendered, canvas, devicePixelRatio, tint);
    if (!valid_) {
        return false;
    }
    painter.drawPixmap(target, pixmap_,
                       QRectF(QPointF(0, 0), renderSize * pixmap_.devicePixelRatio()));
    return true;
}

void ImageCache::prepare(const QString& name, const QRectF& target, const QSize& canvas,
                         qreal devicePixelRatio, const QColor& tint) {
    if (!pixmap_.isNull() && name == name_ && target == target_ && canvas == canvas_ &&
        devicePixelRatio == ratio_ && tint == tint_) {
        return;
    }
    name_ = name;
    target_ = target;
    canvas_ = canvas;
    ratio_ = devicePixelRatio;
    tint_ = tint;
    pixmap_ = QPixmap(canvas * devicePixelRatio);
    pixmap_.setDevicePixelRatio(devicePixelRatio);
    pixmap_.fill(Qt::transparent);
    QPainter offscreen(&pixmap_);
    offscreen.setRenderHint(QPainter::Antialiasing);
    offscreen.setRenderHint(QPainter::SmoothPixmapTransform);
    valid_ = tint.isValid() ? Images::drawTinted(offscreen, name, target, tint)
                            : Images::draw(offscreen, name, target);
}

}  // namespace vellaro
