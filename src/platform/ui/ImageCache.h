#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace vellaro {

class RenderedImageStore;

// A named image rendered once into a bitmap covering the widget's canvas at the device pixel
// ratio; drawn from that bitmap until the image, its rectangle, the canvas, the ratio or the
// tint change. Bitmaps of a fair size are kept in the store for the next run.
class ImageCache {
public:
    explicit ImageCache(RenderedImageStore* store = nullptr);

    // Draws the named image into target (in canvas coordinates), in the tint's colour as a
    // template when the tint is valid; false when there is no such image.
    bool draw(QPainter& painter, const QString& name, const QRectF& target, const QSize& canvas,
              qreal devicePixelRatio, const QColor& tint = QColor());
    // Draws the named image into target scaled from a bitmap of it made once at renderSize, so
    // that drawing it at a new size each frame does not render the image each time.
    bool drawScaled(QPainter& painter, const QString& name, const QRectF& target,
                    const QSizeF& renderSize, qreal devicePixelRatio,
                    const QColor& tint = QColor());
    // The bitmap draw() draws for these, rendered unless it is made already; null when there
    // is no such image.
    QImage bitmap(const QString& name, const QRectF& target, const QSize& canvas,
                  qreal devicePixelRatio, const QColor& tint = QColor());
    void clear() { image_ = QImage(); }

private:
    // Renders the bitmap unless it is already made for these.
    void prepare(const QString& name, const QRectF& target, const QSize& canvas,
                 qreal devicePixelRatio, const QColor& tint);

    // The store's key for these; empty when the bitmap is not to be kept.
    QByteArray storeKey(const QString& name, const QRectF& target, const QSize& canvas,
                        qreal devicePixelRatio, const QColor& tint) const;

    RenderedImageStore* store_;
    QString name_;
    QRectF target_;
    QSize canvas_;
    qreal ratio_ = 0;
    QColor tint_;
    bool valid_ = false;
    QImage image_;
};

}  // namespace vellaro
