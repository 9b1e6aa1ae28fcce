#include "platform/ui/TurnedImageRegion.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace vellaro {
namespace {

struct Shape {
    const char* name;
    QSize canvas;
    qreal ratio;
    std::function<void(QPainter&, const QRectF&)> paint;
};

QImage bitmapOf(const Shape& shape) {
    QImage bitmap(shape.canvas * shape.ratio, QImage::Format_ARGB32_Premultiplied);
    bitmap.setDevicePixelRatio(shape.ratio);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    shape.paint(painter, QRectF(QPointF(0, 0), QSizeF(shape.canvas)));
    return bitmap;
}

// A ring with ticks and a dot on its rim, as the launch screen's rings are drawn.
void ringWithTicks(QPainter& painter, const QRectF& canvas) {
    const QPointF centre = canvas.center();
    const double outer = canvas.width() / 2 - 2;
    painter.setPen(QPen(QColor(255, 179, 71), 3));
    painter.drawEllipse(centre, outer - 12, outer - 12);
    for (int tick = 0; tick < 60; ++tick) {
        const double angle = tick * 6.0 * std::numbers::pi / 180;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * (outer - 16), centre + direction * (outer - 4));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(centre + QPointF(outer - 4, 0), 4, 4);
}

const Shape kShapes[] = {
    {"ring", {280, 280}, 1.0, ringWithTicks},
    {"ring at ratio 2", {140, 140}, 2.0, ringWithTicks},
    {"ring at ratio 1.5", {101, 101}, 1.5, ringWithTicks},
    {"disc",
     {120, 120},
     1.0,
     [](QPainter& p, const QRectF& c) {
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::white);
         p.drawEllipse(c.center(), 30, 30);
     }},
    {"needle from the centre",
     {110, 110},
     1.0,
     [](QPainter& p, const QRectF& c) {
         p.setPen(QPen(Qt::red, 2));
         p.drawLine(c.center(), c.center() + QPointF(0, -50));
     }},
    {"dot in a corner of a wide canvas",
     {200, 90},
     1.0,
     [](QPainter& p, const QRectF&) { p.fillRect(QRectF(1, 1, 6, 6), Qt::green); }},
    {"whole canvas opaque",
     {64, 64},
     1.0,
     [](QPainter& p, const QRectF& c) { p.fillRect(c, Qt::blue); }},
};

// Every pixel that the bitmap, turned about the canvas centre with smooth scaling and
// antialiasing, paints at any of many angles lies inside the region.
TEST(TurnedImageRegion, HoldsEveryPixelTheTurnedBitmapPaints) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const QImage bitmap = bitmapOf(shape);
        const QRegion region = TurnedImageRegion::of(bitmap, shape.canvas);
        ASSERT_FALSE(region.isEmpty());
        int outside = 0;
        for (double degrees = 0; degrees < 360; degrees += 7.3) {
            QImage turned(bitmap.size(), QImage::Format_ARGB32_Premultiplied);
            turned.setDevicePixelRatio(shape.ratio);
            turned.fill(Qt::transparent);
            {
                QPainter painter(&turned);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                const QPointF centre = QRectF(QPointF(0, 0), QSizeF(shape.canvas)).center();
                painter.translate(centre);
                painter.rotate(degrees);
                painter.translate(-centre);
                painter.drawImage(QPointF(0, 0), bitmap);
            }
            for (int y = 0; y < turned.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(turned.constScanLine(y));
                for (int x = 0; x < turned.width(); ++x) {
                    const QPoint logical(static_cast<int>(std::floor(x / shape.ratio)),
                                         static_cast<int>(std::floor(y / shape.ratio)));
                    if (qAlpha(row[x]) != 0 && !region.contains(logical)) {
                        ++outside;
                    }
                }
            }
        }
        EXPECT_EQ(outside, 0);
    }
}

qint64 areaOf(const QRegion& region) {
    qint64 area = 0;
    for (const QRect& rect : region) {
        area += qint64(rect.width()) * rect.height();
    }
    return area;
}

// The region leaves out what no turn reaches: a ring's hole and the canvas corners.
TEST(TurnedImageRegion, LeavesOutTheHoleAndTheCorners) {
    const Shape& ring = kShapes[0];
    const QRegion region = TurnedImageRegion::of(bitmapOf(ring), ring.canvas);
    EXPECT_FALSE(region.contains(QPoint(140, 140)));
    EXPECT_FALSE(region.contains(QPoint(140, 50)));
    EXPECT_FALSE(region.contains(QPoint(3, 3)));
    EXPECT_FALSE(region.contains(QPoint(276, 276)));
    EXPECT_TRUE(region.contains(QPoint(140, 5)));
    EXPECT_TRUE(region.contains(QPoint(275, 140)));
    EXPECT_LT(areaOf(region), 280 * 280 / 2);

    const Shape& disc = kShapes[3];
    const QRegion discRegion = TurnedImageRegion::of(bitmapOf(disc), disc.canvas);
    EXPECT_TRUE(discRegion.contains(QPoint(60, 60)));
    EXPECT_FALSE(discRegion.contains(QPoint(60, 20)));
}

TEST(TurnedImageRegion, NothingPaintedGivesNoRegion) {
    QImage blank(50, 50, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    EXPECT_TRUE(TurnedImageRegion::of(blank, QSizeF(50, 50)).isEmpty());
    EXPECT_TRUE(TurnedImageRegion::of(QImage(), QSizeF(50, 50)).isEmpty());
}

// The bands cover every pixel the ring touches and none wholly inside the inner circle or
// wholly beyond the outer one.
TEST(TurnedImageRegion, RingBandsFollowTheCircles) {
    const QPointF centre(60.5, 47.25);
    const double inner = 20.3;
    const double outer = 41.7;
    const QRegion region = TurnedImageRegion::ring(centre, inner, outer);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 130; ++x) {
            // Nearest and farthest points of the pixel square from the centre.
            const double nx = std::clamp(centre.x(), double(x), x + 1.0) - centre.x();
            const double ny = std::clamp(centre.y(), double(y), y + 1.0) - centre.y();
            const double fx = std::max(std::abs(x - centre.x()), std::abs(x + 1 - centre.x()));
            const double fy = std::max(std::abs(y - centre.y()), std::abs(y + 1 - centre.y()));
            const double nearest = std::hypot(nx, ny);
            const double farthest = std::hypot(fx, fy);
            const bool touched = nearest < outer && farthest > inner;
            if (touched) {
                EXPECT_TRUE(region.contains(QPoint(x, y))) << x << "," << y;
            }
            if (farthest <= inner - 12 || nearest >= outer + 12) {
                EXPECT_FALSE(region.contains(QPoint(x, y))) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace vellaro
