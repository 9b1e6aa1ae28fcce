#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace vellaro {

// A named image rendered once into a bitmap covering the widget's canvas at the device pixel
// ratio; drawn from that bitmap until the image, its rectangle, the canvas or the ratio change.
class ImageCache {
public:
    // Draws the named image into target (in canvas coordinates); false when there is no such image.
    bool draw(QPainter& painter, const QString& name, const QRectF& target, const QSize& canvas,
              qreal devicePixelRatio);
    void clear() { pixmap_ = QPixmap(); }

private:
    QString name_;
    QRectF target_;
    QSize canvas_;
    qreal ratio_ = 0;
    bool valid_ = false;
    QPixmap pixmap_;
};

}  // namespace vellaro
