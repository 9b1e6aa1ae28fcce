#include "platform/ui/TurnedImageRegion.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellaro {

namespace {

// Rows merged into one band: fewer rectangles for the repaint, a little more area.
constexpr int kBandRows = 8;
// Smooth scaling reads texels up to a diagonal away; antialiased edges and rounding to device
// pixels add about one more.
constexpr double kReachDevicePixels = 3.0;
constexpr double kReachLogicalPixels = 1.0;

}  // namespace

QRegion TurnedImageRegion::of(const QImage& bitmap, const QSizeF& canvas) {
    if (bitmap.isNull() || canvas.isEmpty()) {
        return {};
    }
    const QImage pixels = bitmap.format() == QImage::Format_ARGB32_Premultiplied ||
                                  bitmap.format() == QImage::Format_ARGB32
                              ? bitmap
                              : bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double ratio = bitmap.devicePixelRatio();
    const QPointF centre(canvas.width() / 2, canvas.height() / 2);
    double nearest = std::numeric_limits<double>::max();
    double farthest = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        const double dy = (y + 0.5) / ratio - centre.y();
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) == 0) {
                continue;
            }
            const double dx = (x + 0.5) / ratio - centre.x();
            const double distance = std::hypot(dx, dy);
            nearest = std::min(nearest, distance);
            farthest = std::max(farthest, distance);
        }
    }
    if (farthest < 0) {
        return {};
    }
    const double reach = kReachDevicePixels / ratio + kReachLogicalPixels;
    return ring(centre, nearest - reach, farthest + reach);
}

QRegion TurnedImageRegion::ring(const QPointF& centre, double inner, double outer) {
    QRegion region;
    if (outer <= 0) {
        return region;
    }
    const int top = static_cast<int>(std::floor(centre.y() - outer));
    const int bottom = static_cast<int>(std::ceil(centre.y() + outer));
    for (int y = top; y < bottom; y += kBandRows) {
        const int end = std::min(y + kBandRows, bottom);
        // The band's rows span [y, end): their nearest and farthest distance from the centre.
        const double nearestDy =
            centre.y() < y ? y - centre.y() : (centre.y() > end ? centre.y() - end : 0.0);
        const double farthestDy = std::max(std::abs(y - centre.y()), std::abs(end - centre.y()));
        if (nearestDy >= outer) {
            continue;
        }
        const double outerHalf = std::sqrt(outer * outer - nearestDy * nearestDy);
        const int left = static_cast<int>(std::floor(centre.x() - outerHalf));
        const int right = static_cast<int>(std::ceil(centre.x() + outerHalf));
        // Only pixels wholly inside the inner circle are left out.
        const double innerHalf =
            inner > farthestDy ? std::sqrt(inner * inner - farthestDy * farthestDy) : 0.0;
        const int holeLeft = static_cast<int>(std::ceil(centre.x() - innerHalf));
        const int holeRight = static_cast<int>(std::floor(centre.x() + innerHalf));
        if (holeRight - holeLeft <= 0) {
            region += QRect(left, y, right - left, end - y);
            continue;
        }
        region += QRect(left, y, holeLeft - left, end - y);
        region += QRect(holeRight, y, right - holeRight, end - y);
    }
    return region;
}

}  // namespace vellaro
