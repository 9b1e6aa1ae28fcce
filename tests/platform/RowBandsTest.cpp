#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RowBands.h"

#include "support/HeldPaintingPool.h"
#include "support/ImageMeasures.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QRandomGenerator>

#include <functional>
#include <memory>

namespace vellaro {
namespace {

const QSize kWindow(180, 260);

// A bitmap with smooth and sharp detail and partly transparent pixels, so that a row drawn
// twice, shifted or left out shows.
QImage detailedBitmap(const QSize& logical, qreal ratio) {
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, logical.width(), logical.height());
    gradient.setColorAt(0, QColor(230, 40, 30, 255));
    gradient.setColorAt(1, QColor(20, 90, 220, 70));
    painter.setBrush(gradient);
    painter.setPen(QPen(QColor(250, 250, 120, 200), 1.3));
    painter.drawEllipse(QRectF(QPointF(0, 0), QSizeF(logical)).adjusted(3.3, 2.7, -4.1, -3.6));
    QRandomGenerator random(7);
    for (int i = 0; i < 400; ++i) {
        image.setPixel(int(random.bounded(image.width())), int(random.bounded(image.height())),
                       qPremultiply(qRgba(int(random.bounded(256)), 255, 0, 180)));
    }
    return image;
}

// A window's backing image at the ratio, on a pattern that blending through alpha shows.
QImage windowImage(qreal ratio) {
    QImage window(kWindow * ratio, QImage::Format_ARGB32_Premultiplied);
    window.setDevicePixelRatio(ratio);
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            window.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
        }
    }
    return window;
}

struct Case {
    qreal ratio;
    QPointF offset;
    qreal opacity;
    int clip;  // 0 none, 1 a rectangle, 2 a region of two rectangles
    bool scaled;
    bool smooth;
};

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        // Whole pixels, and the halves, quarters and thirds that centring in layouts gives.
        for (const QPointF offset : {QPointF(0, 0), QPointF(3, 17), QPointF(0.5, 0.5),
                                     QPointF(-0.25, 10.75), QPointF(1.0 / 3, 2.0 / 3)}) {
            for (const qreal opacity : {1.0, 0.55}) {
                for (const int clip : {0, 1, 2}) {
                    for (const bool scaled : {false, true}) {
                        for (const bool smooth : {true, false}) {
                            cases.push_back({ratio, offset, opacity, clip, scaled, smooth});
                        }
                    }
                }
            }
        }
    }
    return cases;
}

QImage paintWith(const Case& c, const QImage& bitmap,
                 const std::function<void(QPainter&, const QRectF&, const QRectF&)>& how) {
    QImage window = windowImage(c.ratio);
    QPainter painter(&window);
    painter.setRenderHint(QPainter::Antialiasing, c.smooth);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, c.smooth);
    if (c.clip == 1) {
        painter.setClipRect(QRect(11, 23, 150, 190));
    } else if (c.clip == 2) {
        painter.setClipRegion(QRegion(0, 0, 120, 100) + QRegion(40, 130, 140, 120));
    }
    painter.translate(c.offset);
    painter.setOpacity(c.opacity);
    const QRectF whole(QPointF(0, 0), bitmap.deviceIndependentSize());
    // Drawn at 0.9 of its size, centred, as a view shrinking from its resting size is.
    const QRectF target = c.scaled ? QRectF(whole.width() * 0.05, whole.height() * 0.05,
                                            whole.width() * 0.9, whole.height() * 0.9)
                                   : whole;
    how(painter, target, QRectF(bitmap.rect()));
    painter.end();
    return window;
}

// Drawn band by band, a bitmap leaves the same pixels as drawn in one piece, whatever the
// window's ratio, the painter's offset, opacity and clip, and whether it is scaled. Without
// smooth pixmap transformation it is drawn in one piece.
TEST(RowBands, BandedDrawingLeavesTheSamePixelsAsOnePiece) {
    const QSize logical(160, 230);
    for (const Case& c : allCases()) {
        SCOPED_TRACE(testing::Message()
                     << "ratio " << c.ratio << " offset " << c.offset.x() << "," << c.offset.y()
                     << " opacity " << c.opacity << " clip " << c.clip << " scaled " << c.scaled
                     << " smooth " << c.smooth);
        const QImage bitmap = detailedBitmap(logical, c.ratio);
        const QImage whole = paintWith(
            c, bitmap,
            [&](QPainter& p, const QRectF& t, const QRectF& s) { p.drawImage(t, bitmap, s); });
        int bands = 0;
        const QImage banded =
            paintWith(c, bitmap, [&](QPainter& p, const QRectF& t, const QRectF& s) {
                RowBands::paint(p, t.toAlignedRect().adjusted(-1, -1, 1, 1), [&] {
                    ++bands;
                    p.drawImage(t, bitmap, s);
                });
            });
        if (c.smooth) {
            EXPECT_GT(bands, 2);
        } else {
            EXPECT_EQ(bands, 1);
        }
        EXPECT_EQ(test::differingPixels(whole, banded), 0);
    }
}

// No band reaches the hundred or so device rows at which the engine hands a fill to its pool,
// nor do the bands leave a row out.
TEST(RowBands, BandsStayUnderTheSplitAndCoverTheArea) {
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        for (const qreal scale : {1.0, 1.7}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " scale " << scale);
            QImage window = windowImage(ratio);
            QPainter painter(&window);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.translate(0.5, 2.25);
            painter.scale(scale, scale);
            const QRect area(2, 5, 100, 140);
            QRegion covered;
            RowBands::paint(painter, area, [&] {
                const QRect band =
                    painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
                EXPECT_LE(band.height(), 32);
                EXPECT_FALSE(covered.intersects(band.adjusted(0, 1, 0, -1)));
                covered += band;
            });
            EXPECT_TRUE(covered.contains(painter.deviceTransform().mapRect(QRectF(area)).toRect()));
        }
    }
}

// Why a drawing without smooth pixmap transformation is left in one piece: under a clip of two
// rectangles at a half device pixel, a band inside one rectangle takes Qt's blit, which rounds
// the offset otherwise.
TEST(RowBands, BandsWouldMoveAnUnsmoothedBlitUnderARegionClip) {
    const Case c{2.0, QPointF(-0.25, 10.75), 1.0, 2, false, false};
    const QImage bitmap = detailedBitmap(QSize(160, 230), c.ratio);
    const QImage whole = paintWith(c, bitmap, [&](QPainter& p, const QRectF& t, const QRectF& s) {
        p.drawImage(t, bitmap, s);
    });
    const QImage clipped = paintWith(c, bitmap, [&](QPainter& p, const QRectF& t, const QRectF& s) {
        for (int top = -1; top < 232; top += 15) {
            p.save();
            p.setClipRect(QRect(-1, top, 162, 15), Qt::IntersectClip);
            p.drawImage(t, bitmap, s);
            p.restore();
        }
    });
    EXPECT_GT(test::differingPixels(whole, clipped), 0);
}

// Painting that stays on its own thread finishes while the pool's one thread is held; drawn in
// one piece, the same bitmap waits for it (the test can tell).
TEST(RowBands, BandsPaintWithoutThePaintingHelpers) {
    const QImage bitmap = detailedBitmap(QSize(160, 230), 1.0);
    QImage window = windowImage(1.0);
    const auto paint = [&](bool banded) {
        QPainter painter(&window);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const auto draw = [&] { painter.drawImage(QPointF(0, 0), bitmap); };
        if (banded) {
            RowBands::paint(painter, bitmap.rect(), draw);
        } else {
            draw();
        }
    };
    const test::HeldPaintingPool held;
    QElapsedTimer painting;
    painting.start();
    paint(true);
    EXPECT_LT(painting.elapsed(), test::HeldPaintingPool::kHoldMs / 2);
    painting.restart();
    paint(false);
    EXPECT_GE(painting.elapsed(), test::HeldPaintingPool::kHoldMs / 2);
}

// A view's image drawn from its cached bitmap, as it is and scaled from its resting size, looks
// as that bitmap drawn in one piece and does not wait for the painting helpers.
TEST(RowBands, ImageViewDrawsItsBitmapWithoutThePaintingHelpers) {
    test::ScopedBundle bundle;
    bundle.write(QStringLiteral("tall.svg"),
                 "<svg xmlns='http://www.w3.org/2000/svg' width='150' height='250'>"
                 "<rect x='5' y='5' width='140' height='240' rx='30' fill='#c84' "
                 "fill-opacity='0.7'/><circle cx='75' cy='125' r='50' fill='#28c'/></svg>");
    const QColor backgroundColour(27, 18, 12);
    QWidget background;
    background.resize(kWindow);
    QPalette palette = background.palette();
    palette.setColor(QPalette::Window, backgroundColour);
    background.setPalette(palette);
    background.setAutoFillBackground(true);
    auto* view = new ImageView(&background);
    view->setImageName(QStringLiteral("tall"));
    view->setGeometry(10, 5, 150, 250);
    view->setPaintedAlpha(0.8);
    const QRectF shownRect(0, 0, 150, 250);
    // Resting at 170x280, the image is rendered at 168x280 (fitted) and drawn scaled down.
    for (const QSizeF rendered : {QSizeF(150, 250), QSizeF(168, 280)}) {
        SCOPED_TRACE(rendered.width());
        view->setRestingSize(rendered == shownRect.size() ? QSize() : QSize(170, 280));
        const QImage shown = background.grab().toImage();  // renders the bitmap
        ImageCache cache;
        const QImage bitmap = cache.bitmap(QStringLiteral("tall"), QRectF(QPointF(0, 0), rendered),
                                           rendered.toSize(), 1.0);
        ASSERT_FALSE(bitmap.isNull());
        QImage expected(kWindow, QImage::Format_ARGB32_Premultiplied);
        expected.fill(backgroundColour);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.translate(10, 5);
            painter.setOpacity(0.8);
            painter.drawImage(shownRect, bitmap, QRectF(bitmap.rect()));
        }
        EXPECT_EQ(test::differingPixels(shown, expected), 0);

        const test::HeldPaintingPool held;
        QElapsedTimer painting;
        painting.start();
        background.grab();
        EXPECT_LT(painting.elapsed(), test::HeldPaintingPool::kHoldMs / 2);
    }
}

}  // namespace
}  // namespace vellaro
