/*
 * Exercises the particle emitters a view makes by name. The fixture points the shared Clock at a
 * manual clock, which runs each emitter's duration timer, and gives the view a manual frame source
 * whose live count shows whether the view is animating. The view is advanced by explicit seconds,
 * so particle motion can be checked exactly, and its random source is seeded so that runs repeat.
 * Tests cover once-per-name creation, the start-once timer, clearing, motion and death, direction,
 * seeding, image resources and drawing.
 */
#include "components/morphing/ZKEmitter.h"
#include "components/morphing/ZKEmitterView.h"

#include "platform/display/ManualFrameTimerSource.h"
#include "platform/time/ManualClock.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <numbers>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

class ZKEmitterTest : public ::testing::Test {
protected:
    // The shared clock is installed before any startEmitting, because the tests count that call's
    // duration timer on this clock.
    ZKEmitterTest() : view(nullptr, &frames) {
        Clock::setShared(&clock);
        view.resize(200, 100);
        view.random().setSeed(42);
    }
    // Resets the shared clock so that no later test keeps a pointer to this fixture's destroyed
    // clock.
    ~ZKEmitterTest() override { Clock::setShared(nullptr); }

    // A cell whose particles move without randomness.
    static void steady(ZKEmitterLayer& layer, ZKEmitterCell& cell) {
        layer.emitterShape = ZKEmitterLayer::Shape::point;
        layer.emitterPosition = QPointF(50, 20);
        cell.birthRate = 10;
        cell.velocity = 100;
        cell.velocityRange = 0;
        cell.emissionLongitude = std::numbers::pi;  // down
        cell.emissionRange = 0;
        cell.xAcceleration = 0;
        cell.yAcceleration = 0;
        cell.lifetime = 1;
        cell.lifetimeRange = 0;
        cell.scale = 0.5;
        cell.scaleRange = 0;
        // These rates are per second: over 0.25 s the scale drops by 0.025 and the alpha by 0.125,
        // and spin 1 adds 0.25 to the rotation.
        cell.scaleSpeed = -0.1;
        cell.alphaSpeed = -0.5;
        cell.spin = 1;
    }

    ManualClock clock;
    ManualFrameTimerSource frames;
    ZKEmitterView view;
};

TEST_F(ZKEmitterTest, MakesEachNameOnceAndEmitsOnlyOnceStarted) {
    int configured = 0;
    // The configure callback runs only when a name is first made. A second call for c0 returns the
    // same layer and keeps the first duration, 0.6, not 2.0.
    ZKEmitter first = view.makeEmitter("c0", "Sparkle", 0.6f, [&](auto&, auto&) { ++configured; });
    ZKEmitter again = view.makeEmitter("c0", "Fire", 2.0f, [&](auto&, auto&) { ++configured; });
    EXPECT_EQ(configured, 1);
    EXPECT_EQ(again.layer, first.layer);
    EXPECT_FLOAT_EQ(again.duration, 0.6f);
    EXPECT_EQ(first.cell->name, QStringLiteral("c0"));
    ASSERT_EQ(view.sublayers().size(), 1u);  // attached at once
    EXPECT_EQ(first.layer->superview(), &view);

    // Before startEmitting, advancing creates no particles and the view does not animate.
    view.advance(0.1);
    EXPECT_EQ(first.layer->particleCount(), 0);
    EXPECT_FALSE(view.isAnimating());
    first.startEmitting();
    EXPECT_TRUE(view.isAnimating());
    view.advance(0.1);
    EXPECT_GT(first.layer->particleCount(), 0);
}

TEST_F(ZKEmitterTest, StopsBirthsAfterItsDurationAndNeverRestarts) {
    ZKEmitter emitter = view.makeEmitter("c0", "Sparkle", 0.6f, steady);
    emitter.startEmitting();
    EXPECT_EQ(clock.activeTimerCount(), 1);
    // The layer's birth rate stays 1 until the full 0.6 s duration has passed and then drops to 0,
    // which stops births while the cell stays on the layer.
    clock.advance(599ms);
    EXPECT_FLOAT_EQ(emitter.layer->birthRate(), 1.0f);
    clock.advance(1ms);
    EXPECT_FLOAT_EQ(emitter.layer->birthRate(), 0.0f);
    emitter.startEmitting();  // already run: nothing changes, no second timer
    EXPECT_EQ(clock.activeTimerCount(), 0);
    EXPECT_FLOAT_EQ(emitter.layer->birthRate(), 0.0f);
    EXPECT_EQ(emitter.layer->emitterCells().size(), 1u);
}

TEST_F(ZKEmitterTest, ClearingDetachesEveryEmitterAndCancelsItsTimer) {
    view.makeEmitter("a", "Smoke", 0.6f).startEmitting();
    view.makeEmitter("b", "Fire", 0.6f);
    // Clearing removes the layers and timers and frees the frame timer. A later emitter with a
    // cleared name is configured anew.
    view.clearEmitters();
    EXPECT_TRUE(view.emitters().isEmpty());
    EXPECT_TRUE(view.sublayers().empty());
    EXPECT_EQ(clock.activeTimerCount(), 0);
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(frames.liveCount(), 0);
    int configured = 0;
    view.makeEmitter("a", "Smoke", 0.6f, [&](auto&, auto&) { ++configured; });
    EXPECT_EQ(configured, 1);
}

TEST_F(ZKEmitterTest, ParticlesMoveScaleFadeAndDie) {
    ZKEmitter emitter = view.makeEmitter("p", "Sparkle", 10.0f, [](auto& layer, auto& cell) {
        steady(layer, cell);
        cell.birthRate = 4;  // one particle per quarter second
    });
    emitter.startEmitting();
    view.advance(0.25);  // one birth at the emitter
    ASSERT_EQ(emitter.layer->particleCount(), 1);
    EXPECT_EQ(emitter.layer->particles()[0].position, QPointF(50, 20));
    view.advance(0.25);
    ASSERT_EQ(emitter.layer->particleCount(), 2);
    // After the second advance the first particle is 0.25 s old. It sits 100 × 0.25 = 25 below 20,
    // at y 45, with scale 0.5 − 0.1 × 0.25 = 0.475, alpha 1 − 0.5 × 0.25 = 0.875 and rotation 1 ×
    // 0.25.
    const ZKEmitterLayer::Particle& p = emitter.layer->particles()[0];
    EXPECT_DOUBLE_EQ(p.position.x(), 50);
    EXPECT_DOUBLE_EQ(p.position.y(), 45);
    EXPECT_DOUBLE_EQ(p.scale, 0.475);
    EXPECT_DOUBLE_EQ(p.alpha, 0.875);
    EXPECT_DOUBLE_EQ(p.rotation, 0.25);
    // Births stop here. With lifetime 1, the first particle (now 0.25 s old) dies three advances
    // later and the second one advance after that.
    emitter.layer->setBirthRate(0);
    view.advance(0.25);
    view.advance(0.25);
    EXPECT_EQ(emitter.layer->particleCount(), 2);
    view.advance(0.25);
    EXPECT_EQ(emitter.layer->particleCount(), 1);  // the first lived its second
    view.advance(0.25);
    EXPECT_EQ(emitter.layer->particleCount(), 0);
    // When the last particle dies, the view stops animating.
    EXPECT_FALSE(view.isAnimating());
}

TEST_F(ZKEmitterTest, FrameTimerRunsOnlyWhileParticlesLive) {
    ZKEmitter emitter = view.makeEmitter("c0", "Sparkle", 0.6f);
    EXPECT_EQ(frames.liveCount(), 0);
    emitter.startEmitting();
    // Starting takes one frame timer from the source. It stays live after the 600 ms silence while
    // particles remain, and it is released once the next 30 ticks outlive them.
    EXPECT_EQ(frames.liveCount(), 1);
    frames.tick(30);
    clock.advance(600ms);  // silenced; the particles born live out their lifetime
    EXPECT_EQ(frames.liveCount(), 1);
    frames.tick(30);
    EXPECT_EQ(emitter.layer->particleCount(), 0);
    EXPECT_EQ(frames.liveCount(), 0);
}

TEST_F(ZKEmitterTest, DirectionsTurnClockwiseFromUp) {
    // Longitude is measured from straight up and turns clockwise on a y-down screen: 0 moves up,
    // π/2 right, π down and −π/2 left. 40 points a second for 0.25 s gives the 10-point steps.
    const struct {
        double longitude;
        QPointF step;
    } cases[] = {{0, {0, -10}},
                 {std::numbers::pi / 2, {10, 0}},
                 {std::numbers::pi, {0, 10}},
                 {-std::numbers::pi / 2, {-10, 0}}};
    for (const auto& c : cases) {
        // Each case starts from a cleared view, so the name d is configured again with this case's
        // longitude.
        view.clearEmitters();
        ZKEmitter emitter = view.makeEmitter("d", "Fragment", 10.0f, [&](auto& layer, auto& cell) {
            steady(layer, cell);
            cell.birthRate = 4;
            cell.velocity = 40;
            cell.emissionLongitude = c.longitude;
        });
        emitter.startEmitting();
        view.advance(0.25);
        view.advance(0.25);
        const QPointF moved = emitter.layer->particles()[0].position - QPointF(50, 20);
        EXPECT_NEAR(moved.x(), c.step.x(), 1e-9) << c.longitude;
        EXPECT_NEAR(moved.y(), c.step.y(), 1e-9) << c.longitude;
    }
}

TEST_F(ZKEmitterTest, SameSeedSameParticles) {
    // Each run builds its own view on the shared frame source and seeds it, so the positions
    // depend on the seed: seed 7 repeats exactly and seed 8 differs.
    const auto run = [this](std::uint64_t seed) {
        ZKEmitterView other(nullptr, &frames);
        other.random().setSeed(seed);
        ZKEmitter emitter = other.makeEmitter("c0", "Sparkle", 0.6f);
        emitter.startEmitting();
        for (int i = 0; i < 6; ++i) {
            other.advance(1.0 / 60.0);
        }
        std::vector<QPointF> positions;
        for (const auto& p : emitter.layer->particles()) {
            positions.push_back(p.position);
        }
        return positions;
    };
    const std::vector<QPointF> first = run(7);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(ZKEmitterTest, ParticleImagesAreResources) {
    const struct {
        const char* name;
        QSize size;
    } images[] = {
        {"Sparkle", {64, 64}}, {"Fire", {64, 64}}, {"Smoke", {64, 64}}, {"Fragment", {32, 32}}};
    for (const auto& image : images) {
        // Each known name loads an image with an alpha channel, 64 pixels square, or 32 for
        // Fragment.
        const QImage loaded = ZKEmitter::particleImage(QString::fromLatin1(image.name));
        EXPECT_EQ(loaded.size(), image.size) << image.name;
        EXPECT_TRUE(loaded.hasAlphaChannel()) << image.name;
    }
    EXPECT_TRUE(ZKEmitter::particleImage(QStringLiteral("Glitter")).isNull());
    // A missing image makes an emitter of invisible particles, not a failure.
    ZKEmitter ghost = view.makeEmitter("g", "Glitter", 0.6f, steady);
    ghost.startEmitting();
    view.advance(0.2);
    EXPECT_GT(ghost.layer->particleCount(), 0);
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    view.render(&canvas);
    // The rendered canvas must equal an untouched transparent image of the same size and format.
    EXPECT_EQ(canvas, [&] {
        QImage empty(view.size(), QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }());
}

TEST_F(ZKEmitterTest, ParticlesAreDrawnTintedWhereTheyAre) {
    ZKEmitter emitter = view.makeEmitter("p", "Sparkle", 10.0f, [](auto& layer, auto& cell) {
        steady(layer, cell);
        // The cell colour tints the image. Alpha and scale are held constant, so each particle
        // draws at full strength and half size.
        cell.color = QColor(255, 0, 0);
        cell.alphaSpeed = 0;
        cell.scaleSpeed = 0;
    });
    emitter.startEmitting();
    view.advance(0.1);
    view.advance(0.1);  // particles at (50, 30) and (50, 20)
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    view.render(&canvas);
    for (const QPoint at : {QPoint(50, 30), QPoint(50, 20)}) {
        const QRgb centre = canvas.pixel(at);
        // Each particle's centre pixel must be mostly opaque and red, with almost no green.
        EXPECT_GT(qAlpha(centre), 200);
        EXPECT_GT(qRed(centre), 200);
        EXPECT_LT(qGreen(centre), 10);
    }
    // Half of a 64-pixel image: nothing beyond 16 pixels from the centres.
    EXPECT_EQ(qAlpha(canvas.pixel(50, 60)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(90, 25)), 0);
}

}  // namespace
}  // namespace vellaro
