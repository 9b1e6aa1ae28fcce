/*
 * Checks the character limbos that each morph effect builds for a leaving (disappear) or arriving
 * (appear) character at a given progress: rectangle, alpha, font size and drawingProgress. Further
 * cases cover the per-index progress stagger of evaporate and fall, the fall pose (pivot, angle,
 * alpha), the block size of the pixelated image and the limbo's debug text. The cases share a
 * 12-by-24 old rectangle, a 14-by-24 new one and a 20-point font.
 */
#include "components/morphing/ZKCharacterLimbo.h"
#include "components/morphing/ZKEvaporateEffect.h"
#include "components/morphing/ZKFallEffect.h"
#include "components/morphing/ZKPixelateEffect.h"
#include "components/morphing/ZKScaleEffect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vellaro {
namespace {

// A character rectangle and font size shared by the cases below.
const QRectF kOld(10, 5, 12, 24);
const QRectF kNew(40, 5, 14, 24);
constexpr qreal kFont = 20;
// The scale, evaporate and fall appear calls copy this value into alpha unchanged, as the expected
// alphas show; a value above 1, such as 1.3, is kept as it is.
constexpr float kOverall = 0.4f;  // the label's overall progress, where a limbo reads it

struct LimboCase {
    const char* name;
    float progress;
    ZKCharacterLimbo limbo;
    QRectF rect;
    qreal alpha;
    qreal size;
    qreal drawingProgress;
};

// Positions get a 1e-4 tolerance because they come from float easing. Width and height must match
// to 1e-9 because no effect here changes them.
void expectLimbos(const std::vector<LimboCase>& cases) {
    for (const LimboCase& c : cases) {
        const std::string where = std::string(c.name) + " at " + std::to_string(c.progress);
        EXPECT_EQ(c.limbo.character, QStringLiteral("5")) << where;
        EXPECT_NEAR(c.limbo.rect.x(), c.rect.x(), 1e-4) << where;
        EXPECT_NEAR(c.limbo.rect.y(), c.rect.y(), 1e-4) << where;
        EXPECT_NEAR(c.limbo.rect.width(), c.rect.width(), 1e-9) << where;
        EXPECT_NEAR(c.limbo.rect.height(), c.rect.height(), 1e-9) << where;
        EXPECT_NEAR(c.limbo.alpha, c.alpha, 1e-6) << where;
        EXPECT_NEAR(c.limbo.size, c.size, 1e-4) << where;
        EXPECT_NEAR(c.limbo.drawingProgress, c.drawingProgress, 1e-6) << where;
    }
}

const QString five = QStringLiteral("5");

// Sizes use eoq(0.5) = 0.96875. The leaving character shrinks to 20 × 0.03125 = 0.625 and moves
// down by 20 − 0.625 = 19.375. At progress 1 its size stops at 0.0001 rather than 0. Leaving alpha
// is 1 − progress.
TEST(ZKEffectLimboTest, ScaleShrinksLeavingAndGrowsArrivingCharacters) {
    expectLimbos({
        {"scale leaves", 0.0f, ZKScaleEffect::disappear(five, kOld, kFont, 0.0f), kOld, 1, 20, 0},
        {"scale leaves", 0.5f, ZKScaleEffect::disappear(five, kOld, kFont, 0.5f),
         kOld.translated(0, 19.375), 0.5, 0.625, 0},
        {"scale leaves", 1.0f, ZKScaleEffect::disappear(five, kOld, kFont, 1.0f),
         kOld.translated(0, 20 - 0.0001), 0, 0.0001, 0},
        {"scale arrives", 0.0f, ZKScaleEffect::appear(five, kNew, kFont, 0.0f, kOverall),
         kNew.translated(0, 20 - 0.0001), kOverall, 0.0001, 0},
        {"scale arrives", 0.5f, ZKScaleEffect::appear(five, kNew, kFont, 0.5f, kOverall),
         kNew.translated(0, 0.625), kOverall, 19.375, 0},
        {"scale arrives", 1.0f, ZKScaleEffect::appear(five, kNew, kFont, 1.0f, 1.3f), kNew, 1.3, 20,
         0},
        // Only x moves, by eoq(progress) of the way; width and height stay the old ones.
        {"slide", 0.0f, ZKScaleEffect::slide(five, kOld, kNew, kFont, 0.0f), kOld, 1, 20, 0},
        {"slide", 0.5f, ZKScaleEffect::slide(five, kOld, kNew, kFont, 0.5f),
         QRectF(10 + 30 * 0.96875, 5, 12, 24), 1, 20, 0},
        {"slide", 1.0f, ZKScaleEffect::slide(five, kOld, kNew, kFont, 1.0f), QRectF(40, 5, 12, 24),
         1, 20, 0},
    });
}

// Leaving characters rise by 0.8 × font × eoq(p), which is 16 at p = 1, and fade as 1 − eoq(p).
// Arriving ones start font × 1.2 = 24 below their place and close in as 24 × (1 − eoq(p)).
TEST(ZKEffectLimboTest, EvaporateRisesAndFades) {
    expectLimbos({
        {"evaporate leaves", 0.0f, ZKEvaporateEffect::disappear(five, kOld, kFont, 0.0f), kOld, 1,
         20, 0},
        {"evaporate leaves", 0.5f, ZKEvaporateEffect::disappear(five, kOld, kFont, 0.5f),
         kOld.translated(0, -0.8 * 20 * 0.96875), 0.03125, 20, 0},
        {"evaporate leaves", 1.0f, ZKEvaporateEffect::disappear(five, kOld, kFont, 1.0f),
         kOld.translated(0, -16), 0, 20, 0},
        {"evaporate arrives", 0.0f, ZKEvaporateEffect::appear(five, kNew, kFont, 0.0f, kOverall),
         kNew.translated(0, 24), kOverall, 20, 0},
        {"evaporate arrives", 0.5f, ZKEvaporateEffect::appear(five, kNew, kFont, 0.5f, kOverall),
         kNew.translated(0, 20 * 0.03125 * 1.2), kOverall, 20, 0},
        {"evaporate arrives", 1.0f, ZKEvaporateEffect::appear(five, kNew, kFont, 1.0f, kOverall),
         kNew, kOverall, 20, 0},
    });
}

// A leaving fall character keeps its rectangle and passes its progress on as drawingProgress for
// the pose. Arriving characters grow from size 0, with no 0.0001 floor as in scale.
TEST(ZKEffectLimboTest, FallTipsLeavingCharactersAndGrowsArrivingOnesWithoutFloor) {
    expectLimbos({
        {"fall leaves", 0.0f, ZKFallEffect::disappear(five, kOld, kFont, 0.0f), kOld, 1, 20, 0},
        {"fall leaves", 0.5f, ZKFallEffect::disappear(five, kOld, kFont, 0.5f), kOld, 0.5, 20, 0.5},
        {"fall leaves", 1.0f, ZKFallEffect::disappear(five, kOld, kFont, 1.0f), kOld, 0, 20, 1},
        {"fall arrives", 0.0f, ZKFallEffect::appear(five, kNew, kFont, 0.0f, kOverall),
         kNew.translated(0, 20), kOverall, 0, 0},
        {"fall arrives", 0.5f, ZKFallEffect::appear(five, kNew, kFont, 0.5f, kOverall),
         kNew.translated(0, 0.625), kOverall, 19.375, 0},
        {"fall arrives", 1.0f, ZKFallEffect::appear(five, kNew, kFont, 1.0f, kOverall), kNew,
         kOverall, 20, 0},
    });
}

// Pixelate never moves the rectangle. Leaving alpha is 1 − p with drawingProgress p, and arriving
// alpha is p with drawingProgress 1 − p. Its appear takes no overall progress.
TEST(ZKEffectLimboTest, PixelateFadesAndCoarsens) {
    expectLimbos({
        {"pixelate leaves", 0.0f, ZKPixelateEffect::disappear(five, kOld, kFont, 0.0f), kOld, 1, 20,
         0},
        {"pixelate leaves", 0.5f, ZKPixelateEffect::disappear(five, kOld, kFont, 0.5f), kOld, 0.5,
         20, 0.5},
        {"pixelate leaves", 1.0f, ZKPixelateEffect::disappear(five, kOld, kFont, 1.0f), kOld, 0, 20,
         1},
        {"pixelate arrives", 0.0f, ZKPixelateEffect::appear(five, kNew, kFont, 0.0f), kNew, 0, 20,
         1},
        {"pixelate arrives", 0.5f, ZKPixelateEffect::appear(five, kNew, kFont, 0.5f), kNew, 0.5, 20,
         0.5},
        {"pixelate arrives", 1.0f, ZKPixelateEffect::appear(five, kNew, kFont, 1.0f), kNew, 1, 20,
         0},
    });
}

TEST(ZKEffectLimboTest, EvaporateProgressComesInWaves) {
    // Index i is offset by delay × waves[i]; the pattern repeats every six indices, and new
    // characters take the opposite sign.
    const int waves[] = {1, 1, 0, -1, -1, 0, 1, 1, 0, -1, -1, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(ZKEvaporateEffect::progress(i, 0.5f, 0.026f, false),
                        0.5f + 0.026f * static_cast<float>(waves[i]))
            << i;
        EXPECT_FLOAT_EQ(ZKEvaporateEffect::progress(i, 0.5f, 0.026f, true),
                        0.5f - 0.026f * static_cast<float>(waves[i]))
            << i;
    }
    // Results are clamped into [0, 1]: 1.2 comes back as 1, and a NaN progress comes back as 0.
    EXPECT_FLOAT_EQ(ZKEvaporateEffect::progress(0, 1.2f, 0.026f, false), 1.0f);
    EXPECT_FLOAT_EQ(ZKEvaporateEffect::progress(0, 0.0f, 0.026f, true), 0.0f);
    EXPECT_FLOAT_EQ(ZKEvaporateEffect::progress(0, NAN, 0.026f, true), 0.0f);
}

TEST(ZKEffectLimboTest, FallProgressOrdersOldCharactersIrregularly) {
    // Old characters are offset by these irregular multiples of the delay, checked to 1e-3. New
    // ones step back evenly by i / 1.7 delays.
    const float order[] = {0.0f, 1.431f, 1.546f, 0.240f, -1.287f, -1.630f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(ZKFallEffect::progress(i, 0.5f, 0.1f, false), 0.5f + 0.1f * order[i], 1e-3f)
            << i;
        EXPECT_FLOAT_EQ(ZKFallEffect::progress(i, 0.5f, 0.1f, true),
                        0.5f - 0.1f * static_cast<float>(i) / 1.7f)
            << i;
    }
    // Old characters never go below 0.0001, new ones stop at 0.
    EXPECT_FLOAT_EQ(ZKFallEffect::progress(5, 0.0f, 0.1f, false), 0.0001f);
    EXPECT_FLOAT_EQ(ZKFallEffect::progress(5, 0.0f, 0.1f, true), 0.0f);
    // Above the range the result is capped at 1.
    EXPECT_FLOAT_EQ(ZKFallEffect::progress(2, 1.0f, 0.1f, false), 1.0f);
}

TEST(ZKEffectLimboTest, FallingCharacterTipsThenDropsAndFades) {
    // The pivot's resting height sits a sixth of the font above the rectangle's bottom, 29 − 20/6
    // here.
    const qreal bottom = kOld.bottom() - kFont / 6;
    const ZKCharacterLimbo half = ZKFallEffect::disappear(five, kOld, kFont, 0.5f);
    // The expected angle below multiplies 168 by easeOutBack(0.5), the overshooting value the
    // easing test checks.
    const ZKFallEffect::Pose tipped = ZKFallEffect::pose(half, kFont);
    EXPECT_DOUBLE_EQ(tipped.pivot.x(), kOld.center().x());
    EXPECT_DOUBLE_EQ(tipped.pivot.y(), bottom);  // tipped, not yet dropping
    EXPECT_DOUBLE_EQ(tipped.alpha, 1.0);
    // sin(10) < 0.5: turns the negative way, past the horizontal.
    EXPECT_NEAR(tipped.angle, -168.0 * 1.2126975, 1e-3);

    const ZKFallEffect::Pose dropped =
        ZKFallEffect::pose(ZKFallEffect::disappear(five, kOld, kFont, 1.0f), kFont);
    // At progress 1 the pivot has dropped 24.8832 below the resting height and the alpha is down
    // to 0.01. The angle settles at the full 168 because easeOutBack(1) is 1.
    EXPECT_NEAR(dropped.pivot.y(), bottom + 24.8832, 1e-4);
    EXPECT_NEAR(dropped.alpha, 0.01, 1e-9);
    EXPECT_NEAR(dropped.angle, -168.0, 1e-4);

    // sin(8) > 0.5: the positive way.
    const ZKCharacterLimbo right = ZKFallEffect::disappear(five, QRectF(8, 5, 12, 24), kFont, 1.0f);
    EXPECT_NEAR(ZKFallEffect::pose(right, kFont).angle, 168.0, 1e-4);
}

TEST(ZKEffectLimboTest, PixelatedImageHasOnePixelPerBlock) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    ZKCharacterLimbo limbo = ZKPixelateEffect::disappear(five, QRectF(0, 0, 12, 24), 20, 1.0f);
    const QImage coarse = ZKPixelateEffect::pixelatedImage(limbo, font, Qt::white, 1.0);
    EXPECT_EQ(coarse.size(), QSize(2, 4));  // one pixel per 6 points
    limbo.drawingProgress = 0.1;            // below 1/6: the screen's own resolution
    EXPECT_EQ(ZKPixelateEffect::pixelatedImage(limbo, font, Qt::white, 1.0).size(), QSize(12, 24));
    // On a double-density screen blocks stay coarser than its pixels down to dp 1/12.
    EXPECT_EQ(ZKPixelateEffect::pixelatedImage(limbo, font, Qt::white, 2.0).size(), QSize(20, 40));
    limbo.drawingProgress = 0.08;
    EXPECT_EQ(ZKPixelateEffect::pixelatedImage(limbo, font, Qt::white, 2.0).size(), QSize(24, 48));
    // A rectangle of zero width yields a null image.
    limbo.rect = QRectF(0, 0, 0, 24);
    EXPECT_TRUE(ZKPixelateEffect::pixelatedImage(limbo, font, Qt::white, 1.0).isNull());
}

TEST(ZKEffectLimboTest, LimboDescribesItself) {
    // The fields in order are character, rectangle, alpha 1, size 20 and drawingProgress 0. The
    // description prints its numbers with one decimal.
    const ZKCharacterLimbo limbo{five, QRectF(12, 3.5, 10, 24), 1, 20, 0};
    EXPECT_EQ(limbo.debugDescription(),
              QStringLiteral("Character: '5'drawIn (12.0, 3.5, 10.0x24.0 with alpha 1.0 and "
                             "20.0pt font."));
}

}  // namespace
}  // namespace vellaro
