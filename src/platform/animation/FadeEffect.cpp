#include "platform/animation/FadeEffect.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace vellaro {

FadeEffect::FadeEffect(QWidget* view) : QGraphicsEffect(view) {}

void FadeEffect::setOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity != opacity_) {
        opacity_ = opacity;
        update();
    }
}

void FadeEffect::draw(QPainter* painter) {
    if (qFuzzyIsNull(opacity_)) {
        return;
    }
    if (qFuzzyCompare(opacity_, 1.0)) {
        drawSource(painter);
        return;
    }
    const QTransform transform = painter->worldTransform();
    // Qt keeps the source's last picture in its pixmap cache until something inside the view is
    // updated; while it holds it, the copy here is shared and still shows the view as it is.
    if (picture_.isNull() || picture_.isDetached() || transform != madeFor_ ||
        picture_.devicePixelRatio() != painter->device()->devicePixelRatio()) {
        madeFor_ = transform;
        picture_ = sourcePixmap(Qt::DeviceCoordinates, &offset_, QGraphicsEffect::NoPad);
        if (picture_.isNull()) {
            return;
        }
    }
    painter->save();
    painter->setOpacity(opacity_);
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset_, picture_);
    painter->restore();
}

}  // namespace vellaro
