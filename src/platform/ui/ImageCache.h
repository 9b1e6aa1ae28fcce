#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace vellaro {

// A named image rendered once into a bitmap covering the widget's canvas at the device pixel
// ratio; drawn from that bitmap until the image, its rectangle, the canvas, the ratio or the
// tint change.
class ImageCache {
public:
    // Draws the named image into target (in canvas coordinates), in the tint's colour as a
    // template when the tint is valid; false when there is no such image.
    bool draw(QPainter& painter, const QString& name, const QRectF& target, const QSize& canvas,
              qreal devicePixelRatio, const QColor& tint = QColor());
    // Draws the named image into target scaled from a bitmap of it made once at renderSize, so
    // that drawing it at a new size each frame does not render the image each time.
    bool drawScaled(QPainter& painter, const QString& name, const QRectF& target,
                    const QSizeF& renderSize, qreal devicePixelRatio,
                    const QColor& tint = QColor());
    void clear() { pixmap_ = QPixmap(); }

private:
    // Renders the bitmap unless it is already made for these.
    void prepare(const QString& name, const QRectF& target, const QSize& canvas,
                 qreal devicePixelRatio, const QColor& tint);

    QString name_;
    QRectF target_;
    QSize canvas_;
    qreal ratio_ = 0;
    QColor tint_;
    bool valid_ = false;
    QPixmap pixmap_;
};

}  // namespace vellaro
