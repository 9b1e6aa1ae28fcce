#pragma once

#include "components/morphing/ZKEmitterCell.h"
#include "platform/time/Clock.h"

#include <QPointF>
#include <QSizeF>

#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;

namespace vellaro {

class ZKEmitterView;
class ZKRandom;

// A source of particles: births them from a point, line or area at the rates of its cells and
// moves them frame by frame. Lives in an emitter view, which advances and paints it.
class ZKEmitterLayer {
public:
    enum class RenderMode { unordered, additive };
    enum class Shape { point, line, rectangle };
    enum class Mode { points, outline, surface, volume };

    ZKEmitterLayer() = default;
    ~ZKEmitterLayer();
    ZKEmitterLayer(const ZKEmitterLayer&) = delete;
    ZKEmitterLayer& operator=(const ZKEmitterLayer&) = delete;

    QPointF emitterPosition{10, 10};
    QSizeF emitterSize{10, 1};
    RenderMode renderMode = RenderMode::unordered;
    Shape emitterShape = Shape::line;
    Mode emitterMode = Mode::volume;

    // Multiplies every cell's birth rate; 0 stops births, living particles live on.
    float birthRate() const { return birthRate_; }
    void setBirthRate(float rate);
    const std::vector<std::shared_ptr<ZKEmitterCell>>& emitterCells() const { return cells_; }
    void setEmitterCells(std::vector<std::shared_ptr<ZKEmitterCell>> cells);

    ZKEmitterView* superview() const { return host_; }
    void removeFromSuperlayer();
    // Sets the birth rate to 0 after the delay; replaces an earlier schedule.
    void silenceAfter(std::chrono::milliseconds delay);

    // Whether the layer still changes: it births particles or some are alive.
    bool isActive() const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Moves living particles on by the seconds given, then births new ones.
    void advance(double seconds, ZKRandom& random);
    void paint(QPainter& painter);

    struct Particle {
        std::shared_ptr<const ZKEmitterCell> cell;
        QPointF position;
        QPointF velocity;
        double age = 0;
        double lifetime = 0;
        double scale = 0;
        double alpha = 1;
        double rotation = 0;
        double spin = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    friend class ZKEmitterView;

    void birth(const std::shared_ptr<ZKEmitterCell>& cell, ZKRandom& random);
    const QImage& tintedImage(const ZKEmitterCell& cell);
    void changed();

    struct Tint {
        QRgb color = 0;
        qint64 imageKey = 0;
        QImage image;
    };

    ZKEmitterView* host_ = nullptr;
    float birthRate_ = 1;
    std::vector<std::shared_ptr<ZKEmitterCell>> cells_;
    std::vector<double> pendingBirths_;  // fractions of a particle carried per cell
    std::vector<Particle> particles_;
    std::unordered_map<const ZKEmitterCell*, Tint> tints_;
    TimerPtr silenceTimer_;
};

}  // namespace vellaro
