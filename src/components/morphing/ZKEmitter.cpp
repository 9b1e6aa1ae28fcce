/*
 * Builds particle emitters whose layer and cell are shared by every copy, and loads particle
 * images from the main resource bundle through a process-wide cache. An emission runs as: install
 * the cell, then schedule the layer's silence after the duration. Stopping detaches the layer from
 * its view.
 */
#include "components/morphing/ZKEmitter.h"

#include "platform/bundle/ResourceBundle.h"

#include <QHash>

#include <cmath>
#include <cstdint>

namespace vellaro {

ZKEmitter::ZKEmitter(const QString& name, const QString& particleName, float duration)
    : layer(std::make_shared<ZKEmitterLayer>()),
      cell(std::make_shared<ZKEmitterCell>()),
      duration(duration) {
    layer->emitterPosition = QPointF(10, 10);
    layer->emitterSize = QSizeF(10, 1);
    layer->renderMode = ZKEmitterLayer::RenderMode::unordered;
    layer->emitterShape = ZKEmitterLayer::Shape::line;
    cell->name = name;
    cell->contents = particleImage(particleName);
}

QImage ZKEmitter::particleImage(const QString& name) {
    // Keyed by bundle root and name, so each root gets its own entry. A missing image is cached
    // too, as a null image, and is not looked up again.
    static QHash<QString, QImage> cache;
    const QString bundleRoot = ResourceBundle::main().root();
    const QString key = bundleRoot + QLatin1Char('\n') + name;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) {
        return found.value();
    }
    QImage image;
    if (const auto path = ResourceBundle::main().pathForResource(name, QStringLiteral("png"))) {
        image.load(*path);
    }
    cache.insert(key, image);
    return image;
}

void ZKEmitter::startEmitting() {
    if (!layer->emitterCells().empty()) {
        return;  // already running (or run): no second timer
    }
    layer->setEmitterCells({cell});
    // Whole nanoseconds, as the delay is counted; bounded so that any duration is safe.
    float nanoseconds = duration * 1.0e9f;
    // NaN and negatives become 0, and +infinity becomes 1e15 ns. The cap below keeps the cast to
    // int64 in range.
    if (!std::isfinite(nanoseconds) || nanoseconds < 0) {
        nanoseconds = nanoseconds > 0 ? 1.0e15f : 0.0f;
    }
    nanoseconds = std::min(nanoseconds, 1.0e15f);
    const auto whole = static_cast<std::int64_t>(nanoseconds);
    // Rounded up to whole milliseconds: 0.5 s gives 500 ms, and 0.0001 s (100000 ns) gives 1 ms.
    layer->silenceAfter(std::chrono::milliseconds((whole + 999'999) / 1'000'000));
}

void ZKEmitter::stopEmitting() {
    if (layer->superview() != nullptr) {
        // Once the cells are cleared, a later startEmitting passes its guard and installs the cell
        // again.
        layer->setEmitterCells({});
        layer->removeFromSuperlayer();
    }
}

}  // namespace vellaro
