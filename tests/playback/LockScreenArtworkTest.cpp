/*
 * Checks LockScreenArtwork's outputs against each other. layout() gives the texts, fonts and
 * rectangles, draw() paints them over background() into a 1024×1024 image, and writePng() streams
 * the same picture as PNG to a QIODevice. changedPixels() diffs an artwork against its background
 * and sorts every differing pixel into the frequency box, the unit box or outside, so a test can
 * show the texts land only where layout() puts them. Further tests cover writePng() with replaced
 * or damaged bundle backgrounds, on a worker thread, and into devices that refuse writes.
 */
#include "platform/bundle/ResourceBundle.h"
#include "playback/LockScreenArtwork.h"
#include "support/ImageMeasures.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFontInfo>
#include <QIODevice>

#include <optional>
#include <thread>
#include <vector>

namespace vellaro {
namespace {

// Counts of pixels that differ from the background, split by where they lie; a correct artwork
// keeps changedOutside at zero.
struct Drawn {
    int changedOutside = 0;
    int changedInFrequency = 0;
    int changedInUnit = 0;
};

// Compares the artwork with its background: which pixels the texts changed, and where.
Drawn changedPixels(const QImage& artwork, const QImage& background,
                    const LockScreenArtwork::Layout& layout) {
    // Both images are converted to ARGB32 so pixel() compares the same packed values whatever
    // format draw() or the resource decoder returns.
    const QImage a = artwork.convertToFormat(QImage::Format_ARGB32);
    const QImage b = background.convertToFormat(QImage::Format_ARGB32);
    // Each box is widened by 2 pixels on every side so antialiased edges just past the layout
    // rectangle still count inside; a box spanning x 100 to 200 accepts changed pixels from 98 to
    // 202.
    const QRectF frequency = layout.frequencyRect.adjusted(-2, -2, 2, 2);
    const QRectF unit = layout.unitRect.adjusted(-2, -2, 2, 2);
    Drawn drawn;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) {
                continue;
            }
            // The pixel's centre is tested, so pixel (10, 20) is checked at (10.5, 20.5) and a
            // pixel cut by a box edge falls on exactly one side.
            const QPointF p(x + 0.5, y + 0.5);
            // The frequency box is tried first, so a pixel inside both widened boxes is counted
            // once, for the frequency.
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

// Each case fixes the digit pixel size and unit expected for a radio type: types 0 and 1 get
// 75-pixel digits, type 2 gets 120, and every unit text is 50 pixels.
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
    // pathForResource returns an optional path; the ASSERT stops the test when the bundle has no
    // such PNG, since the comparison below needs it.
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
        // Both boxes must be centred horizontally at 512, half the width, with the frequency at y
        // 645 above the unit at 730, each within half a pixel.
        EXPECT_NEAR(layout.frequencyRect.center().x(), 512, 0.5) << c.station;
        EXPECT_NEAR(layout.frequencyRect.center().y(), 645, 0.5) << c.station;
        EXPECT_NEAR(layout.unitRect.center().x(), 512, 0.5) << c.station;
        EXPECT_NEAR(layout.unitRect.center().y(), 730, 0.5) << c.station;
        // The frequency box must be taller than 80% of the pixel size: above 60 for 75-pixel
        // digits, above 96 for 120.
        EXPECT_GT(layout.frequencyRect.height(), c.digitsSize * 0.8) << c.station;

        const QImage artwork = LockScreenArtwork::draw(c.frequency, c.radioType);
        EXPECT_EQ(artwork.size(), QSize(1024, 1024)) << c.station;
        const Drawn drawn = changedPixels(artwork, background, layout);
        EXPECT_EQ(drawn.changedOutside, 0) << c.station;
        EXPECT_GT(drawn.changedInFrequency, 500) << c.station;
        EXPECT_GT(drawn.changedInUnit, 200) << c.station;
        // Checked inside the loop so that each case's draw() is shown to leave the shared
        // background picture unchanged.
        EXPECT_EQ(LockScreenArtwork::background(), background) << c.station;
    }
    // The bigger DAB+ digits take more room than FM's.
    EXPECT_GT(LockScreenArtwork::layout("225.648", 2).frequencyRect.height(),
              LockScreenArtwork::layout("225.648", 0).frequencyRect.height() * 1.4);
}

// emptyBundle lives for the whole test body, so every call below runs with it in place;
// background() must then still give a 1024 square whose corner pixel has alpha 255.
TEST(LockScreenArtwork, WithoutTheBackgroundTheTextsStillShowOnAPlainSquare) {
    test::ScopedBundle emptyBundle;
    const QImage background = LockScreenArtwork::background();
    ASSERT_EQ(background.size(), QSize(1024, 1024));
    EXPECT_EQ(qAlpha(background.pixel(0, 0)), 255);
    const QImage artwork = LockScreenArtwork::draw(QStringLiteral("98.1"), 0);
    // Only the frequency count is checked here; the unit box is not asserted for the plain square.
    const Drawn drawn = changedPixels(artwork, background, LockScreenArtwork::layout("98.1", 0));
    EXPECT_EQ(drawn.changedOutside, 0);
    EXPECT_GT(drawn.changedInFrequency, 500);
}

// The PNG writePng() gives for a station, or nothing when it reports a failure.
std::optional<QByteArray> writtenPng(const QString& frequency, qint64 radioType) {
    // The buffer owns its own QByteArray and is opened write-only before writePng() receives it as
    // an open device.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A false return becomes nullopt, so callers can ASSERT_TRUE on the optional before reading
    // the bytes.
    if (!LockScreenArtwork::writePng(frequency, radioType, buffer)) {
        return std::nullopt;
    }
    return buffer.data();
}

// A y coordinate's band is its whole row divided by kBandRows; if kBandRows were 100, a box from y
// 590 to 610 gives bands 5 and 6 and so crosses an edge.
bool crossesABandEdge(const QRectF& rect) {
    // static_cast truncates toward zero, which equals flooring for the non-negative coordinates
    // these boxes have.
    const int firstBand = static_cast<int>(rect.top()) / LockScreenArtwork::kBandRows;
    const int lastBand = static_cast<int>(rect.bottom()) / LockScreenArtwork::kBandRows;
    return firstBand != lastBand;
}

// Each case's texts straddle a band edge, so writePng() must assemble text split over two bands
// and still match draw() pixel for pixel.
TEST(LockScreenArtwork, ThePngWrittenInBandsHasTheDrawnPixels) {
    struct Case {
        const char* station;
        QString frequency;
        qint64 radioType;
    };
    const std::vector<Case> cases = {
        {"FM 98.1", QStringLiteral("98.1"), 0},     {"FM 107.9", QStringLiteral("107.9"), 0},
        {"AM 1010", QStringLiteral("1010.000"), 1}, {"DAB+ 12B", QStringLiteral("225.648"), 2},
        {"DAB+ 5A", QStringLiteral("174.928"), 2},
    };
    for (const auto& c : cases) {
        const auto layout = LockScreenArtwork::layout(c.frequency, c.radioType);
        // Both texts are cut by a band edge, so each is drawn in two bands.
        EXPECT_TRUE(crossesABandEdge(layout.frequencyRect)) << c.station;
        EXPECT_TRUE(crossesABandEdge(layout.unitRect)) << c.station;

        const auto png = writtenPng(c.frequency, c.radioType);
        ASSERT_TRUE(png) << c.station;
        // fromData decodes the streamed bytes with Qt's own reader; a null image here would fail
        // the size ASSERT below.
        const QImage written = QImage::fromData(*png, "PNG");
        const QImage drawn = LockScreenArtwork::draw(c.frequency, c.radioType);
        ASSERT_EQ(written.size(), QSize(1024, 1024)) << c.station;
        EXPECT_EQ(test::differingPixels(written, drawn), 0) << c.station;

        // About as small as Qt's own writer makes it at the quality used before.
        QBuffer qtPng;
        qtPng.open(QIODevice::WriteOnly);
        // Qt's writer at quality 80 sets the reference; writePng's output must stay under 5/4 of
        // it in integer arithmetic, so a 40000-byte reference allows at most 49999 bytes.
        ASSERT_TRUE(drawn.save(&qtPng, "PNG", 80));
        EXPECT_LT(png->size(), qtPng.data().size() * 5 / 4) << c.station;
    }
}

// The same station written on the main thread and on a std::thread must give byte-identical PNGs.
TEST(LockScreenArtwork, ThePngIsTheSameWrittenOnAWorkerThread) {
    const auto onMain = writtenPng(QStringLiteral("225.648"), 2);
    std::optional<QByteArray> onWorker;
    std::thread worker([&] { onWorker = writtenPng(QStringLiteral("225.648"), 2); });
    // join() comes before any read of onWorker, which the lambda wrote through its reference
    // capture.
    worker.join();
    ASSERT_TRUE(onMain);
    ASSERT_TRUE(onWorker);
    EXPECT_EQ(*onWorker, *onMain);
}

// Encodes an image with Qt's PNG writer at default settings so it can be planted in a bundle as
// the background file.
QByteArray encoded(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Backgrounds the rows are not read from (other kinds, sizes, none at all) come out as draw()
// has them.
TEST(LockScreenArtwork, ThePngFollowsDrawWhateverTheBackground) {
    // Every pixel differs in colour and alpha: (300, 5) gets qRgba(44, 5, 90, 49), so mishandled
    // alpha or channel order would show up as differing pixels.
    QImage translucent(1024, 1024, QImage::Format_ARGB32);
    for (int y = 0; y < translucent.height(); ++y) {
        for (int x = 0; x < translucent.width(); ++x) {
            translucent.setPixel(x, y, qRgba(x % 256, y % 256, 90, (x + y) % 256));
        }
    }
    QImage grey(1024, 1024, QImage::Format_Grayscale8);
    grey.fill(70);
    QImage small(300, 200, QImage::Format_RGB32);
    small.fill(QColor(10, 120, 200));
    struct Case {
        const char* background;
        std::optional<QByteArray> bytes;
    };
    // A nullopt entry writes nothing into the bundle; the other entries replace the background
    // file with their bytes.
    const std::vector<Case> cases = {
        {"none", std::nullopt},
        {"not a PNG", QByteArray("no picture here, only words")},
        {"translucent RGBA", encoded(translucent)},
        {"greyscale", encoded(grey)},
        {"smaller than the artwork", encoded(small)},
    };
    for (const auto& c : cases) {
        // A fresh ScopedBundle for each case, so the file written for one case is not seen by the
        // next.
        test::ScopedBundle bundle;
        if (c.bytes) {
            bundle.write(QStringLiteral("lockScreenBGImage.png"), *c.bytes);
        }
        const auto png = writtenPng(QStringLiteral("98.1"), 0);
        ASSERT_TRUE(png) << c.background;
        const QImage written = QImage::fromData(*png, "PNG");
        const QImage drawn = LockScreenArtwork::draw(QStringLiteral("98.1"), 0);
        ASSERT_EQ(written.size(), QSize(1024, 1024)) << c.background;
        EXPECT_EQ(test::differingPixels(written, drawn), 0) << c.background;
    }
}

// Unlike the "not a PNG" case above, which must still succeed, a real background cut in half must
// make writePng() return false.
TEST(LockScreenArtwork, ABackgroundCutShortFailsTheWrite) {
    const auto path =
        ResourceBundle::main().pathForResource(QStringLiteral("lockScreenBGImage"), "png");
    ASSERT_TRUE(path);
    QFile resource(*path);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray whole = resource.readAll();
    test::ScopedBundle bundle;
    // left() keeps the first half, rounded down: of a 10001-byte file, the first 5000 bytes.
    bundle.write(QStringLiteral("lockScreenBGImage.png"), whole.left(whole.size() / 2));
    EXPECT_FALSE(writtenPng(QStringLiteral("98.1"), 0));
}

// Takes a number of bytes, then refuses every write.
class FullDevice : public QIODevice {
public:
    // The device opens itself write-only so writePng() receives a ready device; room_ is the
    // number of bytes it will still accept.
    explicit FullDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A write larger than what is left fails whole with -1 and leaves room_ as it was, so no
    // partial write ever happens.
    qint64 writeData(const char*, qint64 size) override {
        if (size > room_) {
            return -1;
        }
        room_ -= size;
        return size;
    }

private:
    qint64 room_;
};

TEST(LockScreenArtwork, AWriteThatFailsIsReported) {
    const auto png = writtenPng(QStringLiteral("98.1"), 0);
    ASSERT_TRUE(png);
    // At the signature, amid the rows, at the last chunk.
    for (const qint64 room : {qint64(0), qint64(png->size() / 2), qint64(png->size() - 4)}) {
        FullDevice device(room);
        EXPECT_FALSE(LockScreenArtwork::writePng(QStringLiteral("98.1"), 0, device)) << room;
    }
    // Room of exactly the PNG's size must suffice, so writePng() needs no more bytes than
    // writtenPng() collected.
    FullDevice roomy(png->size());
    EXPECT_TRUE(LockScreenArtwork::writePng(QStringLiteral("98.1"), 0, roomy));
    // An open device that is read-only must also make writePng() report failure.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(LockScreenArtwork::writePng(QStringLiteral("98.1"), 0, readOnly));
}

}  // namespace
}  // namespace vellaro
