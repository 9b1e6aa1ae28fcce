#pragma once

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSizeF>

namespace vellaro {

// Where a bitmap turned about the centre of its canvas can leave paint, at any angle: the ring
// between its nearest and its farthest painted pixel from the centre, widened by the reach of
// smooth scaling and edge antialiasing. A view whose image only turns repaints this ring.
class TurnedImageRegion {
public:
    // The ring for a bitmap that covers the canvas (logical size) at the bitmap's device pixel
    // ratio; empty when it paints nothing.
    static QRegion of(const QImage& bitmap, const QSizeF& canvas);

    // The pixels within outer and beyond inner of the centre (logical coordinates), as bands
    // of rows; a pixel that the ring touches at all is in it.
    static QRegion ring(const QPointF& centre, double inner, double outer);
};

}  // namespace vellaro
