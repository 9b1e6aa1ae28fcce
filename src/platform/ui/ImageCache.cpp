#include "platform/ui/ImageCache.h"

#include "platform/ui/Images.h"
#include "platform/ui/RenderedImageStore.h"
#include "platform/ui/RowBands.h"

#include <QPainter>
#include <QPixmap>

namespace vellaro {

namespace {

// Smaller bitmaps are rendered in about the time it takes to open a file.
constexpr qint64 kSmallestKeptPixels = 128 * 128;

// The pixels a drawing within bounds can touch, with a margin for antialiased edges.
QRegion reach(const QRectF& bounds) {
    return bounds.toAlignedRect().adjusted(-1, -1, 1, 1);
}

}  // namespace

ImageCache::ImageCache(RenderedImageStore* store)
    : store_(store != nullptr ? store : &RenderedImageStore::shared()) {}

bool ImageCache::draw(QPainter& painter, const QString& name, const QRectF& target,
                      const QSize& canvas, qreal devicePixelRatio, const QColor& tint) {
    if (name.isEmpty() || canvas.isEmpty()) {
        return false;
    }
    prepare(name, target, canvas, devicePixelRatio, tint);
    if (!valid_) {
        return false;
    }
    RowBands::paint(painter, reach(QRectF(QPointF(0, 0), image_.deviceIndependentSize())),
                    [&] { painter.drawImage(QPointF(0, 0), image_); });
    return true;
}

QImage ImageCache::bitmap(const QString& name, const QRectF& target, const QSize& canvas,
                          qreal devicePixelRatio, const QColor& tint) {
    if (name.isEmpty() || canvas.isEmpty()) {
        return {};
    }
    prepare(name, target, canvas, devicePixelRatio, tint);
    return valid_ ? image_ : QImage();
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
    const QRectF source(QPointF(0, 0), renderSize * image_.devicePixelRatio());
    RowBands::paint(painter, reach(target), [&] { painter.drawImage(target, image_, source); });
    return true;
}

void ImageCache::prepare(const QString& name, const QRectF& target, const QSize& canvas,
                         qreal devicePixelRatio, const QColor& tint) {
    if (!image_.isNull() && name == name_ && target == target_ && canvas == canvas_ &&
        devicePixelRatio == ratio_ && tint == tint_) {
        return;
    }
    name_ = name;
    target_ = target;
    canvas_ = canvas;
    ratio_ = devicePixelRatio;
    tint_ = tint;
    const QByteArray key = storeKey(name, target, canvas, devicePixelRatio, tint);
    if (!key.isEmpty()) {
        image_ = store_->find(key);
        if (!image_.isNull()) {
            valid_ = true;
            return;
        }
    }
    QPixmap pixmap(canvas * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter offscreen(&pixmap);
        offscreen.setRenderHint(QPainter::Antialiasing);
        offscreen.setRenderHint(QPainter::SmoothPixmapTransform);
        valid_ = tint.isValid() ? Images::drawTinted(offscreen, name, target, tint)
                                : Images::draw(offscreen, name, target);
    }
    image_ = pixmap.toImage();
    if (valid_ && !key.isEmpty()) {
        store_->keepLater(key, image_);
    }
}

QByteArray ImageCache::storeKey(const QString& name, const QRectF& target, const QSize& canvas,
                                qreal devicePixelRatio, const QColor& tint) const {
    const QSize pixels = canvas * devicePixelRatio;
    if (qint64(pixels.width()) * pixels.height() < kSmallestKeptPixels) {
        return {};
    }
    const QByteArray content = Images::contentKey(name);
    if (content.isEmpty()) {
        return {};
    }
    const auto number = [](qreal value) { return QByteArray::number(value, 'g', 17); };
    const QByteArrayList parts{
        "image 1 qt",
        qVersion(),
        content,
        name.toUtf8(),
        number(target.x()),
        number(target.y()),
        number(target.width()),
        number(target.height()),
        QByteArray::number(canvas.width()),
        QByteArray::number(canvas.height()),
        number(devicePixelRatio),
        tint.isValid() ? QByteArray::number(tint.rgba64(), 16) : QByteArray("untinted")};
    return parts.join(' ');
}

}  // namespace vellaro
