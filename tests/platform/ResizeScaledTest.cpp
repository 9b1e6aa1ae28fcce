#include "platform/animation/EntranceAnimation.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/ImageView.h"

#include "support/ImageMeasures.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPalette>

#include <memory>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

// An image view on a plain background, as the launch screen shows its images.
struct Stage {
    std::unique_ptr<QWidget> background = std::make_unique<QWidget>();
    ImageView* view = new ImageView(background.get());

    Stage(const QString& image, const QRect& frame) {
        background->resize(frame.right() + 10, frame.bottom() + 10);
        QPalette palette = background->palette();
        palette.setColor(QPalette::Window, QColor(27, 18, 12));
        background->setPalette(palette);
        background->setAutoFillBackground(true);
        view->setImageName(image);
        view->setGeometry(frame);
    }
    // The view over its background.
    QImage shown() const { return background->grab(view->geometry()).toImage(); }
};

class ResizeScaled : public ::testing::Test {
protected:
    test::ScopedBundle bundle;

    void SetUp() override {
        for (const char* name : {"launchScreenImage_1", "launchScreenImage_2"}) {
            QFile file(QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR "/images/%1.svg")
                           .arg(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            bundle.write(QStringLiteral("%1.svg").arg(QLatin1String(name)), file.readAll());
        }
    }
};

// While an entrance zooms an image in, each frame is the image at its resting size scaled,
// and looks like the image drawn at the frame's size but for resampling; at rest it is the
// image drawn at its size again.
TEST_F(ResizeScaled, ZoomFramesLookLikeTheImageDrawnAtTheirSize) {
    for (const char* name : {"launchScreenImage_1", "launchScreenImage_2"}) {
        SCOPED_TRACE(name);
        const QRect resting(10, 10, 140, 140);
        Stage zooming(QLatin1String(name), resting);
        ManualClock clock;
        EntranceAnimation::Parameters zoom;
        zoom.zoomScale = 0.2;
        zoom.duration = 0.5;
        EntranceAnimation::animate({zooming.view}, zoom, {}, clock);
        clock.advance(20ms);  // past the first frame, which is transparent
        for (int frame = 0; frame < 6; ++frame) {
            const QRect now = zooming.view->geometry();
            ASSERT_LT(now.width(), resting.width());
            Stage drawn(QLatin1String(name), now);
            drawn.view->setPaintedAlpha(zooming.view->paintedAlpha());
            const QImage shown = zooming.shown();
            const QImage reference = drawn.shown();
            EXPECT_LT(test::meanChannelDifference(shown, reference), 2.5) << now.width();
            EXPECT_LT(test::worstChannelDifference(shown, reference), 128) << now.width();
            clock.advance(50ms);
        }
        clock.advance(1s);
        ASSERT_EQ(zooming.view->geometry(), resting);
        const QImage atRest = Stage(QLatin1String(name), resting).shown();
        EXPECT_EQ(test::worstChannelDifference(zooming.shown(), atRest), 0);
    }
}

}  // namespace
}  // namespace vellaro
