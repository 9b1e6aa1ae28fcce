#include "platform/ui/ImageView.h"

#include "platform/ui/Images.h"
#include "platform/ui/RowBands.h"
#include "platform/ui/TurnedImageRegion.h"
#include "platform/ui/ViewAnimation.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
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

void ImageView::clearImage() {
    setAnimatedImage(nullptr);
    setImageName(QString());
}

bool ImageView::hasImage() const {
    return (animated_ && !animated_->images.isEmpty()) || Images::exists(imageName_);
}

void ImageView::setAnimatedImage(AnimatedImagePtr image) {
    frameTimer_.reset();
    animated_ = std::move(image);
    frameIndex_ = 0;
    if (animated_ && animated_->images.size() > 1 && animated_->duration > 0) {
        const auto frameTime = std::chrono::milliseconds(std::max<qint64>(
            1, std::llround(animated_->duration * 1000 / animated_->images.size())));
        frameTimer_ = Clock::shared().repeating(frameTime, [this] { showNextFrame(); });
    }
    update();
}

void ImageView::showNextFrame() {
    if (!animated_ || animated_->images.isEmpty()) {
        return;
    }
    frameIndex_ = (frameIndex_ + 1) % static_cast<int>(animated_->images.size());
    update();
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

void ImageView::setTintColor(const QColor& color) {
    if (tintColor_ != color) {
        tintColor_ = color;
        update();
    }
}

void ImageView::setPaintedAlpha(double alpha) {
    if (alpha != alpha_) {
        alpha_ = alpha;
        update();
    }
}

void ImageView::setRestingSize(const QSize& size) {
    if (size != restingSize_) {
        restingSize_ = size;
        update();
    }
}

QRectF ImageView::imageRect(const QSizeF& viewSize, bool animated) const {
    const QRectF whole(QPointF(0, 0), viewSize);
    if (!aspectFit_) {
        return whole;
    }
    const QSizeF natural = animated
                               ? QSizeF(animated_->images.at(frameIndex_).deviceIndependentSize())
                               : Images::naturalSize(imageName_);
    if (natural.isEmpty()) {
        return whole;
    }
    const QSizeF fitted = natural.scaled(viewSize, Qt::KeepAspectRatio);
    return QRectF(whole.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void ImageView::paintEvent(QPaintEvent* event) {
    const bool animated = animated_ && !animated_->images.isEmpty();
    if ((!animated && imageName_.isEmpty()) || alpha_ <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(alpha_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = imageRect(size(), animated);
    const QTransform unturned = painter.worldTransform();
    if (rotation_ != 0) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(rotation_ * 180.0 / std::numbers::pi);
        painter.translate(-centre);
    }
    if (animated) {
        const QImage& frame = animated_->images.at(frameIndex_);
        painter.drawImage(target, frame, QRectF(frame.rect()));
        return;
    }
    if (restingSize_.isValid() && restingSize_ != size()) {
        const QSizeF renderSize = imageRect(restingSize_, false).size();
        cache_.drawScaled(painter, imageName_, target, renderSize, devicePixelRatioF(), tintColor_);
        return;
    }
    if (rotation_ != 0 && drawTurnedBitmap(painter, unturned, event->region())) {
        return;
    }
    cache_.draw(painter, imageName_, target, size(), devicePixelRatioF(), tintColor_);
}

// Only the ring the bitmap sweeps is drawn, a band of rows at a time (RowBands), so that the
// transparent texels outside it are not read at all.
bool ImageView::drawTurnedBitmap(QPainter& painter, const QTransform& unturned,
                                 const QRegion& exposed) {
    const QImage bitmap = cache_.bitmap(imageName_, imageRect(size(), false), size(),
                                        devicePixelRatioF(), tintColor_);
    if (bitmap.isNull()) {
        return false;
    }
    if (turnRegionBitmap_ != bitmap.cacheKey()) {
        turnRegion_ = TurnedImageRegion::of(bitmap, size());
        turnRegionBitmap_ = bitmap.cacheKey();
    }
    // The bands are cut unturned, so that each stays a plain rectangle.
    RowBands::paint(painter, turnRegion_ & exposed, unturned,
                    [&] { painter.drawImage(QPointF(0, 0), bitmap); });
    return true;
}

}  // namespace vellaro
