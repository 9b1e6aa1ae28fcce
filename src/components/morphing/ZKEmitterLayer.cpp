/*
 * Simulates and paints a small particle system. advance moves each living particle, drops expired
 * ones, and then births new ones at the layer's rate times each cell's rate. paint draws the
 * survivors as tinted, rotated and scaled copies of their cell's image. The hosting view drives
 * both and is told of changes through changed(); particles keep their cell alive through shared
 * pointers even after the cell list is replaced.
 */
#include "components/morphing/ZKEmitterLayer.h"

#include "components/morphing/ZKEmitterView.h"
#include "components/morphing/ZKRandom.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {

// A bound on living particles per layer, whatever the rates.
constexpr std::size_t kMaxParticles = 4000;

}  // namespace

ZKEmitterLayer::~ZKEmitterLayer() = default;

void ZKEmitterLayer::setBirthRate(float rate) {
    // A non-finite rate counts as 0, which stops births.
    birthRate_ = std::isfinite(rate) ? rate : 0.0f;
    changed();
}

void ZKEmitterLayer::setEmitterCells(std::vector<std::shared_ptr<ZKEmitterCell>> cells) {
    // Null cells are dropped so every later dereference has a cell. There is one carried fraction
    // per cell, reset to 0.
    std::erase(cells, nullptr);
    cells_ = std::move(cells);
    pendingBirths_.assign(cells_.size(), 0.0);
    changed();
}

void ZKEmitterLayer::removeFromSuperlayer() {
    if (host_ != nullptr) {
        host_->removeSublayer(this);  // may destroy this layer
    }
}

void ZKEmitterLayer::silenceAfter(std::chrono::milliseconds delay) {
    silenceTimer_ = Clock::shared().singleShot(delay, [this] { setBirthRate(0); });
}

void ZKEmitterLayer::changed() {
    if (host_ != nullptr) {
        host_->layerChanged();
    }
}

bool ZKEmitterLayer::isActive() const {
    if (!particles_.empty()) {
        return true;
    }
    // With no particles alive, the layer is active only while births can happen: a positive layer
    // rate and some cell with a positive rate.
    if (!(birthRate_ > 0)) {
        return false;
    }
    return std::any_of(cells_.begin(), cells_.end(),
                       [](const auto& cell) { return cell->birthRate > 0; });
}

void ZKEmitterLayer::advance(double seconds, ZKRandom& random) {
    if (!(seconds > 0)) {
        return;
    }
    for (Particle& p : particles_) {
        p.age += seconds;
        // Velocity is updated before position, so the new velocity moves the particle in this
        // step.
        p.velocity += QPointF(p.cell->xAcceleration, p.cell->yAcceleration) * seconds;
        p.position += p.velocity * seconds;
        p.scale = std::max(0.0, p.scale + p.cell->scaleSpeed * seconds);
        p.alpha = std::clamp(p.alpha + p.cell->alphaSpeed * seconds, 0.0, 1.0);
        p.rotation += p.spin * seconds;
    }
    // Expired particles are removed before births, so newborn particles are not aged in the frame
    // they appear.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!(birthRate_ > 0)) {
        return;
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const ZKEmitterCell& cell = *cells_[i];
        const double rate = static_cast<double>(cell.birthRate) * birthRate_;
        if (!(rate > 0) || !std::isfinite(rate)) {
            continue;
        }
        // Fractions carry over between frames: rate 150 at 1/60 s adds 2.5, giving 2 births with
        // 0.5 left, and the next frame reaches 3.0 and births 3.
        pendingBirths_[i] += rate * seconds;
        while (pendingBirths_[i] >= 1.0) {
            pendingBirths_[i] -= 1.0;
            // At the cap the pending count is still spent, so surplus births are dropped, not
            // deferred.
            if (particles_.size() < kMaxParticles) {
                birth(cells_[i], random);
            }
        }
    }
}

void ZKEmitterLayer::birth(const std::shared_ptr<ZKEmitterCell>& source, ZKRandom& random) {
    const ZKEmitterCell& cell = *source;
    Particle p;
    p.cell = source;
    QPointF at = emitterPosition;
    switch (emitterShape) {
        case Shape::point:
            break;
        case Shape::line:
            // A line spreads births along its width around emitterPosition and ignores its height.
            at.rx() += emitterSize.width() * (random.unit() - 0.5);
            break;
        case Shape::rectangle:
            at += QPointF(emitterSize.width() * (random.unit() - 0.5),
                          emitterSize.height() * (random.unit() - 0.5));
            break;
    }
    p.position = at;
    const double angle = cell.emissionLongitude + cell.emissionRange * 0.5 * random.symmetric();
    const double speed = cell.velocity + cell.velocityRange * random.symmetric();
    // Angle 0 gives (0, -1), straight up with y growing downwards, and pi gives straight down. A
    // negative speed sends the particle the opposite way.
    p.velocity = QPointF(std::sin(angle), -std::cos(angle)) * speed;
    p.lifetime =
        std::max(0.0, static_cast<double>(cell.lifetime) + cell.lifetimeRange * random.symmetric());
    p.scale = std::max(0.0, cell.scale + cell.scaleRange * random.symmetric());
    p.alpha = cell.color.alphaF();
    p.spin = cell.spin + cell.spinRange * random.symmetric();
    if (p.lifetime > 0) {
        particles_.push_back(p);
    }
}

const QImage& ZKEmitterLayer::tintedImage(const ZKEmitterCell& cell) {
    // One tint is cached per cell address and rebuilt when the colour's RGB or the image's cache
    // key changes. The colour's alpha is applied per particle instead.
    Tint& tint = tints_[&cell];
    const QRgb color = cell.color.rgb();
    if (tint.image.isNull() || tint.color != color || tint.imageKey != cell.contents.cacheKey()) {
        tint.color = color;
        tint.imageKey = cell.contents.cacheKey();
        tint.image = cell.contents.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // White skips tinting, since multiplying by white changes nothing. The multiply fill also
        // colours transparent pixels, so DestinationIn with the original image restores its alpha.
        if (color != qRgb(255, 255, 255) && !tint.image.isNull()) {
            QPainter painter(&tint.image);
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            painter.fillRect(tint.image.rect(), QColor(color));
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(0, 0, cell.contents);
        }
    }
    return tint.image;
}

void ZKEmitterLayer::paint(QPainter& painter) {
    if (particles_.empty()) {
        return;
    }
    painter.save();
    if (renderMode == RenderMode::additive) {
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
    }
    const QTransform base = painter.worldTransform();
    for (const Particle& p : particles_) {
        if (p.cell->contents.isNull() || !(p.alpha > 0) || !(p.scale > 0)) {
            continue;
        }
        const QImage& image = tintedImage(*p.cell);
        QTransform local;
        local.translate(p.position.x(), p.position.y());
        local.rotateRadians(p.rotation);
        local.scale(p.scale, p.scale);
        // local * base applies the particle's translate, rotate and scale before the painter's own
        // transform.
        painter.setWorldTransform(local * base);
        painter.setOpacity(p.alpha);
        // Offset by half the image, so the particle's position is the image's centre and rotation
        // and scale pivot there.
        painter.drawImage(QPointF(-image.width() * 0.5, -image.height() * 0.5), image);
    }
    painter.restore();
}

}  // namespace vellaro
