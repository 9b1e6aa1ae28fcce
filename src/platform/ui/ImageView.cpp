#include "platform/ui/ImageView.h"

#include "platform/ui/Images.h"
#include "platform/ui/ViewAnimation.h"

#include <QPainter>

#include <numbers>

namespace vellaro {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void ImageView::setImageName(const QString& name) {
    if (name == imageName_) {
        return;
    }
    imageName_ = name;
    update();
}

bool ImageView::hasImage() const {
    return Images::exists(imageName_);
}

void ImageView::setAspectFit(bool fit) {
    aspectFit_ = fit;
    update();
}

void ImageView::setRotation(double radians) {
    ++rotationGeneration_;
    rotation_ = radians;
    update();
}

void ImageView::animateRotation(double radians, double seconds) {
    const double from = rotation_;
    const quint64 generation = ++rotationGeneration_;
    ViewAnimation::animate(this, seconds, [this, from, radians, generation](double t) {
        if (generation != rotationGeneration_) {
            return;  // a newer turn took over
        }
        rotation_ = from + (radians - from) * t;
        update();
    });
}

void ImageView::paintEvent(QPaintEvent*) {
    if (imageName_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF target = rect();
    if (aspectFit_) {
        const QSizeF natural = Images::naturalSize(imageName_);
        if (!natural.isEmpty()) {
            const QSizeF fitted = natural.scaled(target.size(), Qt::KeepAspectRatio);
            target =
                QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
    }
    if (rotation_ != 0) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(rotation_ * 180.0 / std::numbers::pi);
        painter.translate(-centre);
    }
    cache_.draw(painter, imageName_, target, size(), devicePixelRatioF());
}

}  // namespace vellaro
