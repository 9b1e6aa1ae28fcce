#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"

#include "support/HeldPaintingPool.h"
#include "support/ImageMeasures.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPalette>

#include <memory>
#include <numbers>

namespace vellaro {
namespace {

const QColor kBackground(27, 18, 12);

// The launch screen's outer ring in a view on a plain background.
class TurnedImageView : public ::testing::Test {
protected:
    test::ScopedBundle bundle;
    std::unique_ptr<QWidget> background = std::make_unique<QWidget>();
    ImageView* view = nullptr;
    const QRect frame{20, 10, 280, 280};

    void SetUp() override {
        QFile file(QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR "/images/launchScreenImage_2.svg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bundle.write(QStringLiteral("launchScreenImage_2.svg"), file.readAll());
        background->resize(frame.right() + 21, frame.bottom() + 11);
        QPalette palette = background->palette();
        palette.setColor(QPalette::Window, kBackground);
        background->setPalette(palette);
        background->setAutoFillBackground(true);
        view = new ImageView(background.get());
        view->setImageName(QStringLiteral("launchScreenImage_2"));
        view->setGeometry(frame);
    }

    QImage shown() const { return background->grab(frame).toImage(); }

    // The image rendered at the view's size and drawn turned in one piece.
    QImage reference(double degrees) const {
        QImage bitmap(frame.size(), QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::transparent);
        {
            QPainter painter(&bitmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            Images::draw(painter, QStringLiteral("launchScreenImage_2"),
                         QRectF(QPointF(0, 0), QSizeF(frame.size())));
        }
        QImage canvas(frame.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(kBackground);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre = QRectF(QPointF(0, 0), QSizeF(frame.size())).center();
        painter.translate(centre);
        painter.rotate(degrees);
        painter.translate(-centre);
        painter.drawImage(QPointF(0, 0), bitmap);
        return canvas;
    }
};

// Drawn a band at a time, the turned ring is the ring drawn turned in one piece but for
// rounding at a few scattered pixels.
TEST_F(TurnedImageView, TurnedRingLooksLikeTheRingDrawnTurnedInOnePiece) {
    for (const double degrees : {0.0, 3.7, 45.0, 90.0, 133.3, 200.0, 359.0, 360.0}) {
        SCOPED_TRACE(degrees);
        view->setRotation(degrees * std::numbers::pi / 180);
        const QImage turned = shown();
        const QImage expected = reference(degrees);
        ASSERT_EQ(turned.size(), expected.size());
        EXPECT_LT(test::worstChannelDifference(turned, expected), 40);
        EXPECT_LT(test::differingPixels(turned, expected), frame.width() * frame.height() / 200);
    }
}

// Qt's raster painting hands large drawings to its global pool in pieces; a turned ring is
// drawn in pieces small enough to stay on the painting thread, so a busy pool does not hold
// the frame up.
TEST_F(TurnedImageView, TurnedRingPaintsWithoutThePaintingHelpers) {
    view->setRotation(0.7);
    shown();  // renders the bitmap
    const test::HeldPaintingPool held;
    QElapsedTimer painting;
    painting.start();
    for (const double radians : {0.9, 2.4, 4.1}) {
        view->setRotation(radians);
        shown();
    }
    EXPECT_LT(painting.elapsed(), test::HeldPaintingPool::kHoldMs / 2);
}

}  // namespace
}  // namespace vellaro
