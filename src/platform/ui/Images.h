#pragma once

#include <QPixmap>
#include <QSizeF>
#include <QString>

class QColor;
class QPainter;
class QRectF;

namespace vellaro {

// Images of the resource bundle by name: "lineTunerImage" finds lineTunerImage.svg or .png,
// a name with its extension ("monitorImage_iPad.png") finds that file. Vector images are drawn
// at the size they are shown.
class Images {
public:
    static bool exists(const QString& name);
    // The image's natural size in points; empty when there is no such image.
    static QSizeF naturalSize(const QString& name);
    // Draws the named image into the rectangle; false when there is no such image.
    static bool draw(QPainter& painter, const QString& name, const QRectF& target);
    // Draws the image as a template: its shape filled with the colour (its own colours ignored).
    static bool drawTinted(QPainter& painter, const QString& name, const QRectF& target,
                           const QColor& tint);
    // What the named image's drawing depends on besides its size, as a hash of its file; empty
    // when there is no such image or its drawing also depends on the installed fonts (a vector
    // image with text).
    static QByteArray contentKey(const QString& name);
    // The image rendered at a pixel size (for icons and tests).
    static QPixmap pixmap(const QString& name, const QSize& size);
};

}  // namespace vellaro
