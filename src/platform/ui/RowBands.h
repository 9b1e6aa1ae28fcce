#pragma once

#include <QRegion>
#include <QTransform>

#include <functional>

class QPainter;

namespace vellaro {

// Qt's raster engine hands a fill of about a hundred spans or more to its thread pool in pieces
// and waits for them; with that pool kept to one helper (WorkerThreads) the hand-off costs more
// than the pieces. An image drawing repeated through clips a few device rows high stays on the
// painting thread, with the same pixels.
class RowBands {
public:
    // Runs draw once for each band of area's rows, clipped to that band within the painter's
    // clip; area holds all that draw paints, in the coordinates of clipSpace, a world transform
    // that only moves and scales. draw runs under the painter's own transform, once and
    // unclipped when area fits in one band, under any other clipSpace, or without smooth pixmap
    // transformation: Qt then blits on its own thread but for clips of several rectangles, and
    // there a band that leaves one rectangle changes how it rounds a fractional offset.
    static void paint(QPainter& painter, const QRegion& area, const QTransform& clipSpace,
                      const std::function<void()>& draw);
    // The same with area in the painter's own coordinates.
    static void paint(QPainter& painter, const QRegion& area, const std::function<void()>& draw);

private:
    // The rows of clipSpace a band holds so that, mapped to the device, it has few enough spans
    // to stay on the painting thread; 0 when clipSpace's rows are not the device's rows.
    static int rowsPerBand(const QPainter& painter, const QTransform& clipSpace);
};

}  // namespace vellaro
