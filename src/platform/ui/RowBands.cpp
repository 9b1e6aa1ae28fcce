#include "platform/ui/RowBands.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

// The engine splits a fill of 96 spans or more. An antialiased edge that falls inside a pixel
// gives a row up to three spans (left edge, inside, right edge), and rounding a band's edges to
// device pixels can add a row.
constexpr int kSplitSpans = 96;
constexpr int kSpansPerRow = 3;
constexpr int kDeviceRowsPerBand = kSplitSpans / kSpansPerRow - 2;

}  // namespace

int RowBands::rowsPerBand(const QPainter& painter, const QTransform& clipSpace) {
    const QTransform toDevice =
        clipSpace * painter.worldTransform().inverted() * painter.deviceTransform();
    const double scale = std::abs(toDevice.m22());
    if (toDevice.type() > QTransform::TxScale || scale <= 0) {
        return 0;
    }
    return std::max(1, static_cast<int>(std::floor(kDeviceRowsPerBand / scale)));
}

void RowBands::paint(QPainter& painter, const QRegion& area, const QTransform& clipSpace,
                     const std::function<void()>& draw) {
    const int rows = rowsPerBand(painter, clipSpace);
    if (rows == 0 || area.boundingRect().height() <= rows ||
        !painter.testRenderHint(QPainter::SmoothPixmapTransform)) {
        draw();
        return;
    }
    const QTransform world = painter.worldTransform();
    for (const QRect& rect : area) {
        for (int top = rect.top(); top <= rect.bottom(); top += rows) {
            const int height = std::min(rows, rect.bottom() + 1 - top);
            painter.save();
            painter.setWorldTransform(clipSpace);
            painter.setClipRect(QRect(rect.left(), top, rect.width(), height), Qt::IntersectClip);
            painter.setWorldTransform(world);
            draw();
            painter.restore();
        }
    }
}

void RowBands::paint(QPainter& painter, const QRegion& area, const std::function<void()>& draw) {
    paint(painter, area, painter.worldTransform(), draw);
}

}  // namespace vellaro
