#include "platform/bundle/ResourceBundle.h"
#include "playback/LockScreenArtwork.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include <vector>

namespace vellaro {
namespace {

struct Drawn {
    int changedOutside = 0;
    int changedInFrequency = 0;
    int changedInUnit = 0;
};

// Compares the artwork with its background: which pixels the texts changed, and where.
Drawn changedPixels(const QImage& artwork, const QImage& background,
                    const LockScreenArtwork::Layout& layout) {
    const QImage a = artwork.convertToFormat(QImage::Format_ARGB32);
    const QImage b = background.convertToFormat(QImage::Format_ARGB32);
    const QRectF frequency = layout.frequencyRect.adjusted(-2, -2, 2, 2);
    const QRectF unit = layout.unitRect.adjusted(-2, -2, 2, 2);
    Drawn drawn;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) {
                continue;
            }
            const QPointF p(x + 0.5, y + 0.5);
            if (frequency.contains(p)) {
                ++drawn.changedInFrequency;
            } else if (unit.contains(p)) {
                ++drawn.changedInUnit;
            } else {
                ++drawn.changedOutside;
            }
        }
    }
    return drawn;
}

TEST(LockScreenArtwork, DrawsTheFrequencyOverItsUnitAtTheirPlaces) {
    struct Case {
        const char* station;
        QString frequency;
        qint64 radioType;
        int digitsSize;
        QString unit;
    };
    const std::vector<Case> cases = {
        {"FM 98.1", QStringLiteral("98.1"), 0, 75, QStringLiteral("MHz")},
        {"AM 1010", QStringLiteral("1010.000"), 1, 75, QStringLiteral("kHz")},
        {"DAB+ 12B", QStringLiteral("225.648"), 2, 120, QStringLiteral("MHz")},
    };
    const QImage background = LockScreenArtwork::background();
    ASSERT_EQ(background.size(), QSize(1024, 1024)) << "the background resource is missing";
    const auto path =
        ResourceBundle::main().pathForResource(QStringLiteral("lockScreenBGImage"), "png");
    ASSERT_TRUE(path);
    // Every call decodes the resource's own picture again, whatever was drawn before.
    EXPECT_EQ(background.convertToFormat(QImage::Format_ARGB32),
              QImage(*path).convertToFormat(QImage::Format_ARGB32));
    for (const auto& c : cases) {
        const auto layout = LockScreenArtwork::layout(c.frequency, c.radioType);
        EXPECT_EQ(layout.frequencyText, c.frequency) << c.station;
        EXPECT_EQ(layout.frequencyFont.pixelSize(), c.digitsSize) << c.station;
        EXPECT_EQ(QFontInfo(layout.frequencyFont).family(), QStringLiteral("DSEG7 Classic"))
            << c.station;
        EXPECT_EQ(layout.unitText, c.unit) << c.station;
        EXPECT_EQ(layout.unitFont.pixelSize(), 50) << c.station;
        EXPECT_NEAR(layout.frequencyRect.center().x(), 512, 0.5) << c.station;
        EXPECT_NEAR(layout.frequencyRect.center().y(), 645, 0.5) << c.station;
        EXPECT_NEAR(layout.unitRect.center().x(), 512, 0.5) << c.station;
        EXPECT_NEAR(layout.unitRect.center().y(), 730, 0.5) << c.station;
        EXPECT_GT(layout.frequencyRect.height(), c.digitsSize * 0.8) << c.station;

        const QImage artwork = LockScreenArtwork::draw(c.frequency, c.radioType);
        EXPECT_EQ(artwork.size(), QSize(1024, 1024)) << c.station;
        const Drawn drawn = changedPixels(artwork, background, layout);
        EXPECT_EQ(drawn.changedOutside, 0) << c.station;
        EXPECT_GT(drawn.changedInFrequency, 500) << c.station;
        EXPECT_GT(drawn.changedInUnit, 200) << c.station;
        EXPECT_EQ(LockScreenArtwork::background(), background) << c.station;
    }
    // The bigger DAB+ digits take more room than FM's.
    EXPECT_GT(LockScreenArtwork::layout("225.648", 2).frequencyRect.height(),
              LockScreenArtwork::layout("225.648", 0).frequencyRect.height() * 1.4);
}

TEST(LockScreenArtwork, WithoutTheBackgroundTheTextsStillShowOnAPlainSquare) {
    test::ScopedBundle emptyBundle;
    const QImage background = LockScreenArtwork::background();
    ASSERT_EQ(background.size(), QSize(1024, 1024));
    EXPECT_EQ(qAlpha(background.pixel(0, 0)), 255);
    const QImage artwork = LockScreenArtwork::draw(QStringLiteral("98.1"), 0);
    const Drawn drawn = changedPixels(artwork, background, LockScreenArtwork::layout("98.1", 0));
    EXPECT_EQ(drawn.changedOutside, 0);
    EXPECT_GT(drawn.changedInFrequency, 500);
}

}  // namespace
}  // namespace vellaro
