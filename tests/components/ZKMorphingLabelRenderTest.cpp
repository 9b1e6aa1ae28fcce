#include "components/morphing/ZKMorphingLabel.h"

#include "platform/display/ManualFrameTimerSource.h"
#include "platform/fonts/Fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>

#include <cmath>
#include <memory>

namespace vellaro {
namespace {

struct InkBox {
    int top = -1;
    int bottom = -1;  // inclusive
    int maxAlpha = 0;
};

// Rows of the columns [x0, x1) whose alpha passes the threshold, and the strongest alpha there.
InkBox inkIn(const QImage& image, int x0, int x1, int threshold, int y0 = 0, int y1 = -1) {
    InkBox box;
    if (y1 < 0) {
        y1 = image.height();
    }
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            box.maxAlpha = std::max(box.maxAlpha, alpha);
            if (alpha > threshold) {
                box.top = box.top < 0 ? y : box.top;
                box.bottom = y;
            }
        }
    }
    return box;
}

float eoq(float p) {
    return std::pow(p - 1.0f, 5.0f) + 1.0f;
}

// 98.5 -> 98.6 with the evaporate effect in the frequency display's font, white on nothing.
class ZKMorphingLabelRenderTest : public ::testing::Test {
protected:
    ZKMorphingLabelRenderTest() : label(std::make_unique<ZKMorphingLabel>(nullptr, &frames)) {
        QFont font = Fonts::named(QStringLiteral("Digital Display Regular"), 0);
        font.setPixelSize(kFont);
        label->setFont(font);
        label->resize(240, 120);
        label->setTextColor(Qt::white);
        label->setMorphingEffect(ZKMorphingEffect::evaporate);
        label->setMorphingEnabled(false);
        label->setText(QStringLiteral("98.5"));
        label->setMorphingEnabled(true);
        label->setText(QStringLiteral("98.6"));
    }

    QImage render() const {
        QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        label->render(&image);
        return image;
    }

    // The columns of the changing digit (the font's point has no width and reaches a little
    // into them; the digits' ink starts 3 pixels into their boxes), and those left of it.
    int digitLeft() const { return static_cast<int>(std::ceil(label->newRects()[3].x())) + 3; }
    int digitRight() const { return static_cast<int>(std::floor(label->newRects()[3].right())); }

    static constexpr int kFont = 40;
    ManualFrameTimerSource frames;
    std::unique_ptr<ZKMorphingLabel> label;
};

TEST_F(ZKMorphingLabelRenderTest, EvaporatingDigitRisesAndFadesWhileTheNewOneRisesIntoPlace) {
    ASSERT_EQ(QFontInfo(label->font()).family(), QStringLiteral("DSEG7 Classic"));
    frames.tick();  // progress 0: the 5 at rest and opaque, the 6 transparent
    const QImage start = render();
    const InkBox five = inkIn(start, digitLeft(), digitRight(), 127);
    const QFontMetricsF metrics(label->font());
    const QRectF glyph = metrics.tightBoundingRect(QStringLiteral("5"));
    EXPECT_NEAR(five.top, label->previousRects()[3].y() + metrics.ascent() + glyph.top(), 1.5);
    EXPECT_NEAR(five.bottom + 1, label->previousRects()[3].y() + metrics.ascent() + glyph.bottom(),
                1.5);
    EXPECT_GE(five.maxAlpha, 254);

    // A third of the way: the 5 (wave index -1, one delay behind) has risen and faded, the 6
    // (one delay ahead) is still below its place at the overall progress as alpha.
    frames.tick(12);
    const float p = label->morphingProgress();
    ASSERT_NEAR(p, 1.0f / 3.0f, 1e-5);
    const float fiveProgress = p - 0.026f;
    const float sixProgress = p + 0.026f;
    const double rise = 0.8 * kFont * eoq(fiveProgress);
    const double drop = kFont * (1 - eoq(sixProgress)) * 1.2;
    const QImage middle = render();

    const int fiveAlpha = qRound(255 * (1 - eoq(fiveProgress)));
    const int sixAlpha = qRound(255 * p);
    const InkBox risen = inkIn(middle, digitLeft(), digitRight(), fiveAlpha / 2);
    EXPECT_NEAR(risen.top, five.top - rise, 1.5);
    EXPECT_NEAR(risen.bottom, five.bottom + drop, 1.5);
    // The glyphs overlap in the middle rows; the top rows show the 5 alone, the bottom ones
    // the 6 alone.
    const InkBox fiveAlone = inkIn(middle, digitLeft(), digitRight(), 0, risen.top, risen.top + 6);
    EXPECT_NEAR(fiveAlone.maxAlpha, fiveAlpha, 2);
    const InkBox sixAlone =
        inkIn(middle, digitLeft(), digitRight(), 0, risen.bottom - 5, risen.bottom + 1);
    EXPECT_NEAR(sixAlone.maxAlpha, sixAlpha, 2);

    // The 9, the 8 and the point stay where they were, opaque, in every frame.
    const QRect steady(0, 0, digitLeft() - 3, label->height());
    EXPECT_EQ(middle.copy(steady), start.copy(steady));
    EXPECT_GE(inkIn(middle, 0, digitLeft(), 127).maxAlpha, 254);

    while (label->isMorphing()) {
        frames.tick();
    }
    const QImage end = render();
    EXPECT_EQ(end.copy(steady), start.copy(steady));
    const InkBox six = inkIn(end, digitLeft(), digitRight(), 127);
    EXPECT_NEAR(six.top, five.top, 1.0);  // the 6 at rest where the 5 was, the 5 gone
    EXPECT_NEAR(six.bottom, five.bottom, 1.0);
    EXPECT_GE(six.maxAlpha, 254);
    EXPECT_NE(end.copy(QRect(digitLeft(), 0, digitRight() - digitLeft(), label->height())),
              start.copy(QRect(digitLeft(), 0, digitRight() - digitLeft(), label->height())));
}

}  // namespace
}  // namespace vellaro

namespace vellaro {
namespace {

// The colour of the most opaque pixel of an image.
QColor strongest(const QImage& image) {
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > qAlpha(best)) {
                best = image.pixel(x, y);
            }
        }
    }
    return QColor::fromRgba(best);
}

TEST(ZKMorphingLabelAttributesTest, AttributesColourTheDefaultDrawingOnly) {
    ManualFrameTimerSource frames;
    ZKMorphingLabel label(nullptr, &frames);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    label.setFont(font);
    label.resize(120, 80);
    label.setTextColor(Qt::white);
    label.setTextAttributes(ZKTextAttributes{QColor(Qt::red), std::nullopt});
    const auto render = [&label] {
        QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        label.render(&image);
        return image;
    };

    // Scale: drawn the default way, where the attribute replaces the faded text colour whole.
    label.setText(QStringLiteral("8"));
    frames.tick(20);
    const QColor arrived = strongest(render());
    EXPECT_EQ(arrived.alpha(), 255);
    EXPECT_EQ(arrived.red(), 255);
    EXPECT_EQ(arrived.green(), 0);

    while (label.isMorphing()) {
        frames.tick();
    }
    label.setMorphingEffect(ZKMorphingEffect::fall);
    label.setText(QString());  // the 8 falls, drawn by the effect itself
    frames.tick(10);
    const QColor falling = strongest(render());
    EXPECT_EQ(falling.alpha(), 255);
    EXPECT_EQ(falling.red(), 255);
    EXPECT_EQ(falling.green(), 255);  // the text colour, not the attribute's
}

}  // namespace
}  // namespace vellaro
