#include "components/morphing/ZKEasing.h"
#include "components/morphing/ZKEmitterEffects.h"
#include "components/morphing/ZKEmitterView.h"
#include "components/morphing/ZKMorphingLabel.h"

#include "platform/display/ManualFrameTimerSource.h"
#include "platform/time/ManualClock.h"

#include "components/RecordingDelegate.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <memory>

namespace vellaro {
namespace {

// Sparkle, burn and anvil on a label driven by manual frames and a manual clock.
class ZKParticleEffectsTest : public ::testing::Test {
protected:
    ZKParticleEffectsTest() : label(std::make_unique<ZKMorphingLabel>(nullptr, &frames)) {
        Clock::setShared(&clock);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        label->setFont(font);
        label->resize(240, 60);
        label->random().setSeed(5);
        label->setDelegate(&delegate);
    }
    ~ZKParticleEffectsTest() override {
        label.reset();
        Clock::setShared(nullptr);
    }

    void morph(ZKMorphingEffect effect, const QString& from, const QString& to) {
        label->setMorphingEffect(effect);
        label->setMorphingEnabled(false);
        label->setText(from);
        label->setMorphingEnabled(true);
        label->setText(to);
    }

    QStringList emitterNames() {
        QStringList names = label->emitterView()->emitters().keys();
        names.sort();
        return names;
    }

    ZKEmitter emitterNamed(const char* name) {
        const auto found = label->emitterView()->emitters().constFind(QString::fromLatin1(name));
        if (found == label->emitterView()->emitters().constEnd()) {
            ADD_FAILURE() << "no emitter " << name;
            return ZKEmitter(QString(), QString(), 0);
        }
        return found.value();
    }

    ManualClock clock;
    ManualFrameTimerSource frames;
    test::RecordingDelegate delegate;
    std::unique_ptr<ZKMorphingLabel> label;
};

TEST_F(ZKParticleEffectsTest, LimbosAtTheStartMiddleAndEndOfACharacter) {
    const struct {
        ZKMorphingEffect effect;
        qreal newAlpha;  // < 0: the overall progress
    } effects[] = {{ZKMorphingEffect::sparkle, -1},
                   {ZKMorphingEffect::burn, 1},
                   {ZKMorphingEffect::anvil, -1}};
    for (const auto& e : effects) {
        SCOPED_TRACE(description(e.effect).toStdString());
        morph(e.effect, QStringLiteral("ab"), QStringLiteral("xy"));
        label->setMorphingProgress(0.25f);
        for (const float p : {0.0f, 0.5f, 1.0f}) {
            const ZKCharacterLimbo leaving = label->limboForOldCharacter("a", 0, p);
            EXPECT_EQ(leaving.rect, label->previousRects()[0]);
            EXPECT_NEAR(leaving.alpha, 1 - p, 1e-6);
            EXPECT_EQ(leaving.size, label->fontSize());
            EXPECT_EQ(leaving.drawingProgress, 0);

            const ZKCharacterLimbo arriving = label->limboForNewCharacter("y", 1, p);
            QRectF target = label->newRects()[1];
            if (e.effect == ZKMorphingEffect::anvil && p < 1) {
                target.moveTop(static_cast<float>(target.y()) *
                               ZKEasing::easeOutBounce(p, 0.0f, 1.0f));
            }
            EXPECT_EQ(arriving.rect, target) << p;
            EXPECT_NEAR(arriving.alpha, e.newAlpha < 0 ? 0.25 : e.newAlpha, 1e-6);
            EXPECT_NEAR(arriving.drawingProgress, p, 1e-6);
        }
    }
}

TEST_F(ZKParticleEffectsTest, NewCharactersArriveInAnIrregularOrder) {
    for (const float k : {1.5f, 1.7f}) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(ZKEmitterEffects::progress(i, 0.5f, 0.1f, true, k),
                            0.5f + 0.1f * (std::sin(static_cast<float>(i)) * k));
            EXPECT_FLOAT_EQ(ZKEmitterEffects::progress(i, 0.5f, 0.1f, false, k), 0.5f);
        }
    }
    EXPECT_FLOAT_EQ(ZKEmitterEffects::progress(4, 0.0f, 0.1f, true, 1.5f), 0.0001f);
    EXPECT_FLOAT_EQ(ZKEmitterEffects::progress(0, 1.4f, 0.1f, false, 1.5f), 1.0f);
}

TEST_F(ZKParticleEffectsTest, EmitterEffectsStartWithoutTellingTheDelegate) {
    for (const ZKMorphingEffect effect :
         {ZKMorphingEffect::sparkle, ZKMorphingEffect::burn, ZKMorphingEffect::anvil}) {
        morph(effect, QStringLiteral("12"), QStringLiteral("34"));
    }
    EXPECT_EQ(delegate.started, 0);
    morph(ZKMorphingEffect::fall, QStringLiteral("12"), QStringLiteral("34"));
    EXPECT_EQ(delegate.started, 1);
}

TEST_F(ZKParticleEffectsTest, SparkleAndBurnMakeEmittersPerCharacterButNotForSpaces) {
    morph(ZKMorphingEffect::sparkle, QString(), QStringLiteral("a b"));
    label->setMorphingProgress(0.5f);
    const std::vector<ZKCharacterLimbo> limbos = label->buildLimboList();
    EXPECT_EQ(emitterNames(), QStringList({"c0", "c2"}));
    ASSERT_EQ(limbos.size(), 3u);
    EXPECT_GT(limbos[1].drawingProgress, 0);  // the space is still drawn masked

    // The sparkle line follows the character's progress down its rectangle.
    const ZKEmitter sparkle = emitterNamed("c2");
    const QRectF r = label->newRects()[2];
    EXPECT_NEAR(sparkle.layer->emitterPosition.x(), r.center().x(), 1e-9);
    EXPECT_NEAR(sparkle.layer->emitterPosition.y(),
                r.y() + r.height() * limbos[2].drawingProgress * 0.9, 1e-4);
    EXPECT_EQ(sparkle.cell->color, label->textColor());
    const float rate = sparkle.cell->birthRate / 30.0f;
    EXPECT_TRUE(rate >= 3 && rate <= 9 && rate == std::floor(rate)) << rate;

    label->setMorphingEffect(ZKMorphingEffect::burn);
    label->setText(QStringLiteral("a c"));  // a new morph clears every emitter first
    EXPECT_TRUE(label->emitterView()->emitters().isEmpty());
    label->buildLimboList();
    EXPECT_EQ(emitterNames(), QStringList({"c2", "s2"}));  // "a" stays, the space is skipped
    const ZKEmitter fire = emitterNamed("c2");
    EXPECT_EQ(fire.layer->renderMode, ZKEmitterLayer::RenderMode::additive);
    EXPECT_EQ(fire.layer->emitterMode, ZKEmitterLayer::Mode::outline);
    EXPECT_DOUBLE_EQ(fire.cell->scale, 30.0 / 160.0);
    EXPECT_FLOAT_EQ(fire.cell->lifetime, 0.2f);
    const ZKEmitter smoke = emitterNamed("s2");
    EXPECT_EQ(smoke.layer->emitterMode, ZKEmitterLayer::Mode::volume);
    EXPECT_DOUBLE_EQ(smoke.cell->emissionLongitude, 0.0);
    EXPECT_FLOAT_EQ(smoke.cell->lifetime, 0.6f);
}

TEST_F(ZKParticleEffectsTest, SparkleAndBurnRedrawEverySecondTick) {
    for (const ZKMorphingEffect effect : {ZKMorphingEffect::sparkle, ZKMorphingEffect::burn}) {
        morph(effect, QStringLiteral("1"), QStringLiteral("2"));
        std::vector<int> counts;
        for (int i = 0; i < 4; ++i) {
            frames.tick();
            counts.push_back(label->skipFramesCount());
        }
        EXPECT_EQ(counts, (std::vector<int>{1, 0, 1, 0})) << description(effect).toStdString();
    }
}

TEST_F(ZKParticleEffectsTest, AnvilBurstsFromUnderTheMiddleCharacter) {
    morph(ZKMorphingEffect::anvil, QString(), QStringLiteral("98.5"));
    EXPECT_EQ(emitterNames(), QStringList({"fragments", "leftFragments", "leftSmoke",
                                           "rightFragments", "rightSmoke"}));
    const QRectF middle = label->newRects()[2];
    for (const ZKEmitter& emitter : label->emitterView()->emitters()) {
        EXPECT_EQ(emitter.layer->emitterPosition,
                  QPointF(middle.x(), middle.y() + middle.height() / 1.3));
        EXPECT_TRUE(emitter.layer->emitterCells().empty());  // made, not started
    }
    const ZKEmitter up = emitterNamed("fragments");
    EXPECT_DOUBLE_EQ(up.cell->velocity, 250);
    EXPECT_DOUBLE_EQ(up.cell->yAcceleration, 500);
    EXPECT_DOUBLE_EQ(up.cell->xAcceleration, 0);  // the default
    const ZKEmitter left = emitterNamed("leftFragments");
    EXPECT_DOUBLE_EQ(left.cell->velocityRange, -80);  // the default

    // Fragments start from progress 0.3 (half the 0.6 s duration) and smoke from 0.378.
    label->limboForNewCharacter("9", 0, 0.29f);
    EXPECT_TRUE(up.layer->emitterCells().empty());
    label->limboForNewCharacter("9", 0, 0.31f);
    EXPECT_FALSE(up.layer->emitterCells().empty());
    EXPECT_FLOAT_EQ(up.layer->birthRate(), 1.0f);
    const ZKEmitter smoke = emitterNamed("leftSmoke");
    EXPECT_TRUE(smoke.layer->emitterCells().empty());
    // A late character past the burst window silences the burst at once.
    label->limboForNewCharacter("8", 1, 0.5f);
    EXPECT_FLOAT_EQ(up.layer->birthRate(), 0.0f);
    EXPECT_FLOAT_EQ(smoke.layer->birthRate(), 0.0f);
    EXPECT_FALSE(smoke.layer->emitterCells().empty());

    label->setText(QString());
    EXPECT_TRUE(label->emitterView()->emitters().isEmpty());  // nothing lands: no emitters
}

TEST_F(ZKParticleEffectsTest, MaskedDrawingRevealsTheTopPart) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    QImage canvas(60, 60, QImage::Format_ARGB32_Premultiplied);
    const auto inkRows = [&](qreal dp) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        const ZKCharacterLimbo limbo{QStringLiteral("H"), QRectF(5, 5, 40, 50), 0.2, 40, dp};
        EXPECT_EQ(ZKEmitterEffects::drawMasked(painter, limbo, font, Qt::white), dp > 0);
        painter.end();
        int lowest = -1;
        int strongest = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const int alpha = qAlpha(canvas.pixel(x, y));
                strongest = std::max(strongest, alpha);
                lowest = alpha > 0 ? y : lowest;
            }
        }
        return std::make_pair(lowest, strongest);
    };
    const auto half = inkRows(0.5);
    EXPECT_EQ(half.first, 5 + 25 - 1);  // ink stops at the mask, 25 of 50 rows
    EXPECT_EQ(half.second, 255);        // in the text colour, whatever the limbo's alpha
    EXPECT_GT(inkRows(1.0).first, half.first);
    EXPECT_EQ(inkRows(0.0).first, -1);  // not drawn here: left to the default drawing
}

}  // namespace
}  // namespace vellaro
