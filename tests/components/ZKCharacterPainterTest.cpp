// The morphing label draws a character at a size from a resized raw font; every pixel must be
// what setting the sized font and drawing the text paints.
#include "components/morphing/ZKCharacterPainter.h"
#include "components/morphing/ZKMorphingLabel.h"

#include "platform/display/ManualFrameTimerSource.h"
#include "platform/fonts/Fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vellaro {
namespace {

// Sixteen characters mixing glyphs a Latin font holds, a precomposed and a combining é, other
// scripts and characters outside the basic plane, so both the raw-font path and drawText meet the
// comparison.
const QString kCharacters[] = {
    QStringLiteral("A"),          QStringLiteral("g"),      QStringLiteral("W"),
    QStringLiteral("0"),          QStringLiteral("8"),      QStringLiteral("."),
    QStringLiteral("!"),          QStringLiteral(","),      QStringLiteral(" "),
    QStringLiteral("\u00e9"),     QStringLiteral("\u00c5"), QStringLiteral("e\u0301"),
    QStringLiteral("\u4e2d"),     QStringLiteral("\u0416"), QStringLiteral("\U0001D11E"),
    QStringLiteral("\U0001F600"),
};
// 16 characters at 8 per grid row make the two rows expectSame sizes its area for.
constexpr int kCharacterCount = sizeof(kCharacters) / sizeof(kCharacters[0]);

// The pen cycles through these by index modulo 4, from opaque to nearly transparent, so blending
// at partial alpha is compared too.
const QColor kColors[] = {QColor(241, 231, 207), QColor(255, 179, 71, 128), QColor(0, 0, 0, 17),
                          QColor(30, 144, 255, 250)};

struct Canvas {
    QImage image;
    // The image is sized in device pixels and given the ratio, so painting stays in logical units:
    // a 100 × 50 area at ratio 2 is a 200 × 100 image.
    explicit Canvas(QSize size, qreal dpr)
        : image(size * dpr, QImage::Format_ARGB32_Premultiplied) {
        image.setDevicePixelRatio(dpr);
        // Both images of a comparison start fully transparent, so only the drawing can differ.
        image.fill(Qt::transparent);
    }
};

using Draw = std::function<void(QPainter&, int index)>;

QImage paint(QSize size, qreal dpr, const QTransform& transform, const Draw& draw) {
    Canvas canvas(size, dpr);
    QPainter painter(&canvas.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Each call starts a fresh canvas and painter with the same hints and transform, so the two
    // images of a comparison differ only in draw.
    painter.setTransform(transform, true);
    for (int i = 0; i < kCharacterCount; ++i) {
        painter.setPen(kColors[i % 4]);
        draw(painter, i);
    }
    return canvas.image;
}

// Where a character goes: a grid with a different fraction of a pixel in each cell.
QPointF cellOf(int index, qreal cell, qreal step) {
    // (0.137 × index + 0.0311 × step) mod 1: index 3 at step 0 gives 0.411, placing it at x 3 ×
    // cell + 0.411, y 0.288; rows of 8 are 1.5 cells apart, and the step shifts every fraction
    // from one size to the next.
    const qreal fraction = std::fmod(0.137 * index + 0.0311 * step, 1.0);
    return {(index % 8) * cell + fraction, (index / 8) * cell * 1.5 + fraction * 0.7};
}

// A label in one of the program's fonts.
struct LabelFont {
    // Names the test instance and its failure messages.
    const char* name;
    QFont font;
};

std::vector<LabelFont> labelFonts() {
    // One size given in points with a fractional value.
    QFont pointSized = Fonts::named(QStringLiteral("Dosis-SemiBold"), 13.5);
    // The same family at 30 pixels, once at the heaviest weight and once italic.
    QFont syntheticBold(QStringLiteral("DSEG Weather"));
    syntheticBold.setPixelSize(30);
    syntheticBold.setWeight(QFont::Black);
    QFont syntheticItalic(QStringLiteral("DSEG Weather"));
    syntheticItalic.setPixelSize(30);
    syntheticItalic.setItalic(true);
    QFont hinted = Fonts::screenPoints(QStringLiteral("Dosis-Medium"), 22);
    // Checks that the comparison holds with full hinting asked for.
    hinted.setHintingPreference(QFont::PreferFullHinting);
    return {
        {"LaunchTitle", Fonts::screenPoints(QStringLiteral("Dosis-Bold"), 46)},
        {"LaunchDetail", Fonts::screenPoints(QStringLiteral("Dosis-Medium"), 18)},
        {"PhoneSmallDigits", Fonts::screenPoints(QStringLiteral("Digital Display Regular"), 35)},
        {"PhoneDigits", Fonts::screenPoints(QStringLiteral("Digital Display Regular"), 55)},
        {"TabletDigits", Fonts::screenPoints(QStringLiteral("Digital Display Regular"), 80)},
        {"PointSized", pointSized},
        {"SyntheticBold", syntheticBold},
        {"SyntheticItalic", syntheticItalic},
        {"FullHinting", hinted},
    };
}

// A font and the device pixel ratio of the canvas come first in the parameters.
template <typename Parameters>
class PixelComparison : public ::testing::TestWithParam<Parameters> {
protected:
    // frames is declared before label, so it exists when the label takes its address, and the
    // label, destroyed first, never outlives it.
    PixelComparison() : label(std::make_unique<ZKMorphingLabel>(nullptr, &frames)) {
        label->setFont(std::get<0>(this->GetParam()).font);
        label->resize(200, 100);
    }

    // What the label drew before it had its own painter.
    void drawText(QPainter& painter, qreal size, const QPaintDevice* metricsDevice,
                  const QPointF& topLeft, const QString& character) const {
        // The baseline is the top left's y plus the ascent measured on metricsDevice for the sized
        // font, the same arguments drawCharacterText is given.
        const QFont font = label->fontAtSize(size);
        painter.setFont(font);
        const QFontMetricsF metrics(font, metricsDevice);
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), character);
    }

    // Every character at the size, drawn both ways onto the same grid, compared.
    void expectSame(qreal size, const QTransform& transform, qreal step) {
        const qreal dpr = std::get<1>(this->GetParam());
        // For a font size of 30 a cell is 42, the area 338 × 94, and the second grid row starts at
        // 63.
        const qreal cell = label->fontSize() * 1.4;
        const QSize area(static_cast<int>(cell * 8 + 2), static_cast<int>(cell * 2.2 + 2));
        const QImage before = paint(area, dpr, transform, [&](QPainter& painter, int i) {
            drawText(painter, size, label.get(), cellOf(i, cell, step), kCharacters[i]);
        });
        const QImage after = paint(area, dpr, transform, [&](QPainter& painter, int i) {
            label->drawCharacterText(painter, size, label.get(), cellOf(i, cell, step),
                                     kCharacters[i]);
        });
        // QImage equality compares every pixel; the message names the font, size, ratio and the
        // transform's m11, m12 and shift.
        ASSERT_EQ(before, after) << std::get<0>(this->GetParam()).name << " at size " << size
                                 << ", ratio " << dpr << ", transform " << transform.m11() << " "
                                 << transform.m12() << " " << transform.dx() << " "
                                 << transform.dy();
    }

    ManualFrameTimerSource frames;
    std::unique_ptr<ZKMorphingLabel> label;
};

class ZKCharacterPainterPixelTest : public PixelComparison<std::tuple<LabelFont, qreal>> {};

// The sizes of a sweep are shared out among parts that run side by side: part p of n takes
// every n-th size from the p-th.
constexpr int kSweepParts = 4;
class ZKCharacterPainterSizeSweepTest : public PixelComparison<std::tuple<LabelFont, qreal, int>> {
};

TEST_P(ZKCharacterPainterSizeSweepTest, EverySizeUpToTheFontsIsPaintedAsDrawTextPaintsIt) {
    // Every twentieth of a pixel the grow effects pass through, the label's own size, and
    // "no size" (the label's font unchanged).
    const int part = std::get<2>(GetParam());
    // One step per twentieth: a font size of 13.5 gives 270 steps, and part 1 takes steps 2, 6, 10
    // and on, sizes 0.1, 0.3, 0.5.
    const int steps = static_cast<int>(std::lround(label->fontSize() / 0.05));
    for (int step = 1 + part; step <= steps; step += kSweepParts) {
        expectSame(step * 0.05, QTransform(), step);
        // ASSERT_EQ in expectSame only returns from expectSame, so the loop stops here after the
        // first mismatch.
        if (HasFatalFailure()) {
            return;
        }
    }
    // The extra sizes run in part 0 only, so each is checked once across the four parts; the last
    // is a size off the twentieth grid.
    if (part == 0) {
        expectSame(label->fontSize(), QTransform(), 0);
        expectSame(0, QTransform(), 1);
        expectSame(label->fontSize() * 0.6180339887, QTransform(), 2);
    }
}

TEST_P(ZKCharacterPainterPixelTest, TurnedAndShiftedPaintersPaintTheSame) {
    // The fall effect draws leaving characters turned about their foot, at fractional places.
    for (int turn = 0; turn < 24; ++turn) {
        QTransform transform;
        // Turn 0 rotates by -168 degrees and turn 23 by 167.8, in 14.6-degree steps, with
        // fractional shifts; the second size runs from 0.3 to 0.99 of the font size.
        transform.translate(37.3 + turn * 1.71, 21.9 + turn * 0.37);
        transform.rotate(-168.0 + turn * 14.6);
        expectSame(label->fontSize(), transform, turn);
        expectSame(label->fontSize() * (0.3 + turn * 0.03), transform, turn);
        if (HasFatalFailure()) {
            return;
        }
    }
    // A shift that binary fractions hold exactly, then a scale that differs per axis.
    expectSame(label->fontSize(), QTransform::fromTranslate(0.4921875, 0.5), 3);
    expectSame(label->fontSize(), QTransform::fromScale(1.37, 0.81), 4);
}

INSTANTIATE_TEST_SUITE_P(ProgramFonts, ZKCharacterPainterPixelTest,
                         ::testing::Combine(::testing::ValuesIn(labelFonts()),
                                            ::testing::Values(1.0, 2.0)),
                         [](const ::testing::TestParamInfo<std::tuple<LabelFont, qreal>>& info) {
                             // Nine fonts at ratios 1 and 2 give 18 instances, named like
                             // PhoneDigits_Ratio2; the int cast holds since both ratios are whole.
                             return std::string(std::get<0>(info.param).name) + "_Ratio" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

INSTANTIATE_TEST_SUITE_P(
    ProgramFonts, ZKCharacterPainterSizeSweepTest,
    ::testing::Combine(::testing::ValuesIn(labelFonts()), ::testing::Values(1.0, 2.0),
                       ::testing::Range(0, kSweepParts)),
    [](const ::testing::TestParamInfo<std::tuple<LabelFont, qreal, int>>& info) {
        // Each font and ratio is split into four parts, 72 instances in all, each taking a quarter
        // of the sizes.
        return std::string(std::get<0>(info.param).name) + "_Ratio" +
               std::to_string(static_cast<int>(std::get<1>(info.param))) + "_Part" +
               std::to_string(std::get<2>(info.param));
    });

// Which characters and painters take the raw font; the others are left to drawText.
class ZKCharacterPainterRoutingTest : public ::testing::Test {
protected:
    ZKCharacterPainterRoutingTest()
        : font(Fonts::screenPoints(QStringLiteral("Dosis-Bold"), 46)), canvas(QSize(80, 80), 1) {
        // The painter keeps the font set here until draws() sets one again.
        painter.setFont(font);
    }

    // Returns the painter's answer: true when it drew from the raw font, false when it left the
    // character to drawText; the font is set on every call so one check's font never leaks into
    // the next.
    bool draws(const QString& character, qreal pointSize = 30, const QFont* other = nullptr,
               const QPaintDevice* metricsDevice = nullptr) {
        QPainter p(&canvas.image);
        p.setPen(Qt::white);
        painter.setFont(other != nullptr ? *other : font);
        // Metrics default to the canvas itself, the device that is painted on.
        return painter.draw(p, pointSize, metricsDevice ? metricsDevice : &canvas.image,
                            QPointF(4, 4), character);
    }

    QFont font;
    Canvas canvas;
    ZKCharacterPainter painter;
};

TEST_F(ZKCharacterPainterRoutingTest, TheFontsOwnSingleGlyphsAreDrawnFromTheRawFont) {
    for (const QString& character : {QStringLiteral("A"), QStringLiteral("8"), QStringLiteral("."),
                                     QStringLiteral("\u00e9")}) {
        EXPECT_TRUE(draws(character)) << character.toStdString();
    }
    // Size 0 asks for the font at its own size rather than a resized one.
    EXPECT_TRUE(draws(QStringLiteral("A"), 0)) << "the font at its own size";
}

TEST_F(ZKCharacterPainterRoutingTest, FallbackFontsAndSeveralGlyphsAreLeftToDrawText) {
    const QString leftToDrawText[] = {
        QStringLiteral("\u4e2d"),      // not in the font: a fallback font has it
        QStringLiteral("\U0001F600"),  // outside the basic plane
        QStringLiteral("ab"),          // two glyphs
        QStringLiteral("\u05d0"),      // right to left, not in the font
        QString(),
    };
    for (const QString& character : leftToDrawText) {
        // An empty string also counts as nothing the raw font draws.
        EXPECT_FALSE(draws(character)) << character.toStdString();
    }
}

TEST_F(ZKCharacterPainterRoutingTest, SizesAndPaintersItCannotMatchAreLeftToDrawText) {
    EXPECT_FALSE(draws(QStringLiteral("A"), 0.3)) << "rounds to no pixels";
    Canvas otherResolution(QSize(10, 10), 1);
    // Doubling the vertical dots per meter gives the metrics device another logical DPI than the
    // canvas.
    otherResolution.image.setDotsPerMeterY(otherResolution.image.dotsPerMeterY() * 2);
    EXPECT_FALSE(draws(QStringLiteral("A"), 30, nullptr, &otherResolution.image))
        << "measured on a device of another resolution";
    QPainter p(&canvas.image);
    p.setPen(Qt::NoPen);
    // With no pen there is nothing to draw the glyph with, and an infinite position cannot be
    // placed, so both are refused.
    EXPECT_FALSE(painter.draw(p, 30, &canvas.image, QPointF(4, 4), QStringLiteral("A")));
    p.setPen(Qt::white);
    EXPECT_FALSE(painter.draw(p, 30, &canvas.image, QPointF(qInf(), 4), QStringLiteral("A")));
}

TEST_F(ZKCharacterPainterRoutingTest, DecoratedOrSpacedFontsAreLeftToDrawText) {
    const std::function<void(QFont&)> changes[] = {
        [](QFont& f) { f.setUnderline(true); },
        [](QFont& f) { f.setStrikeOut(true); },
        [](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 2); },
        [](QFont& f) { f.setCapitalization(QFont::AllUppercase); },
        [](QFont& f) { f.setStretch(QFont::Condensed); },
    };
    for (const auto& change : changes) {
        // Each change goes on a fresh copy, so only one attribute differs from the plain font at a
        // time.
        QFont changed = font;
        change(changed);
        EXPECT_FALSE(draws(QStringLiteral("a"), 30, &changed));
    }
    // Shows a refusal leaves no state behind in the painter.
    EXPECT_TRUE(draws(QStringLiteral("a"), 30, &font)) << "and back to the plain font";
}

TEST(ZKCharacterPainterPixelSize, RoundsPointSizesAsTheFontDatabaseDoes) {
    struct Case {
        qreal points;
        int dpi;
    };
    const Case cases[] = {{0.38, 96},  {1.8749, 96},  {1.875, 96}, {13.5, 96},
                          {34.5, 96},  {12.0, 72},    {7.3, 144},  {0.4, 96},
                          {59.99, 96}, {22.125, 120}, {0.7875, 96}};
    Canvas canvas(QSize(4, 4), 1);
    for (const Case& c : cases) {
        // dpi / 0.0254 dots per meter, rounded: 96 gives 3780, which the assert checks reads back
        // as 96.
        canvas.image.setDotsPerMeterY(static_cast<int>(std::lround(c.dpi / 0.0254)));
        ASSERT_EQ(canvas.image.logicalDpiY(), c.dpi);
        QFont font(QStringLiteral("Dosis"));
        font.setPointSizeF(c.points);
        const QFont onDevice(font, &canvas.image);
        // Cases sit at rounding edges: 1.8749 and 1.875 pt at 96 dpi are 2.49987 and exactly 2.5
        // pixels, 0.38 pt is 0.507; the answer must match the pixel size Qt resolves for the same
        // font on that device.
        EXPECT_EQ(ZKCharacterPainter::pixelSizeFor(c.points, c.dpi),
                  QFontInfo(onDevice).pixelSize())
            << c.points << " pt at " << c.dpi << " dpi";
    }
}

// Whole frames of a label growing its title in, painted through the widget, against the
// characters drawn with drawText: in the label's font at their sizes, or in the text
// attributes' font as it is.
class ZKCharacterPainterLabelTest : public ::testing::TestWithParam<bool> {};

TEST_P(ZKCharacterPainterLabelTest, GrowingFramesAreThoseDrawTextPaints) {
    // true gives the label text attributes with their own font, which the expected frame then
    // draws unsized.
    const bool attributesFont = GetParam();
    ManualFrameTimerSource frames;
    ZKMorphingLabel label(nullptr, &frames);
    label.setFont(Fonts::screenPoints(QStringLiteral("Dosis-Bold"), 46));
    label.setTextColor(QColor(241, 231, 207));
    label.setTextAlignment(Qt::AlignCenter);
    const QFont own = Fonts::screenPoints(QStringLiteral("Dosis-Medium"), 18);
    if (attributesFont) {
        label.setTextAttributes(ZKTextAttributes{std::nullopt, own});
    }
    label.resize(360, 80);
    label.setText(QStringLiteral("Vellaro \u00e9t\u00e9 8.5"));
    int drawn = 0;
    // At most 60 frames, stopping once the label is no longer morphing.
    for (int frame = 0; frame < 60 && label.isMorphing(); ++frame) {
        frames.tick();
        Canvas shown(label.size(), 1);
        label.render(&shown.image);

        Canvas expected(label.size(), 1);
        QPainter painter(&expected.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Each limbo is one character's state this frame: its alpha is clamped to 0..1 into the
        // text colour, and its baseline is the rect top plus the ascent measured on the label.
        for (const ZKCharacterLimbo& limbo : label.buildLimboList()) {
            QColor color = label.textColor();
            color.setAlphaF(static_cast<float>(std::clamp(limbo.alpha, 0.0, 1.0)));
            const QFont font = attributesFont ? own : label.fontAtSize(limbo.size);
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(
                QPointF(limbo.rect.x(), limbo.rect.y() + QFontMetricsF(font, &label).ascent()),
                limbo.character);
            ++drawn;
        }
        // The painter is ended before the comparison so all its drawing is in the image.
        painter.end();
        ASSERT_EQ(shown.image, expected.image) << "frame " << frame;
    }
    // The text has 15 characters, so more than 100 drawn needs at least seven frames' worth and
    // shows the loop did not stop early.
    EXPECT_GT(drawn, 100);
}

INSTANTIATE_TEST_SUITE_P(Fonts, ZKCharacterPainterLabelTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AttributesFont" : "LabelFont");
                         });

}  // namespace
}  // namespace vellaro
