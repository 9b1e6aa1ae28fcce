/*
 * Holds a hash of named emitters and a list of shared particle layers, and steps and paints those
 * layers over a transparent widget. makeEmitter builds and attaches a layer the first time a name
 * is asked for. addSublayer and removeSublayer keep each layer's host_ back-pointer in step with
 * the list, and both end in layerChanged. layerChanged creates a frame timer from the source while
 * any layer reports isActive, and drops it once none does. Each tick advances every layer by the
 * timer's duration, schedules a repaint and checks again whether the timer is still needed.
 */
#include "components/morphing/ZKEmitterView.h"

#include "platform/display/FrameTimerSource.h"

#include <QPainter>

#include <algorithm>

namespace vellaro {

ZKEmitterView::ZKEmitterView(QWidget* parent, FrameTimerSource* frameTimers)
    : QWidget(parent),
      frameTimers_(frameTimers != nullptr ? frameTimers : &FrameTimerSource::shared()) {
    // Mouse events go to whatever lies beneath, so the overlay never takes clicks from the widgets
    // under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

ZKEmitterView::~ZKEmitterView() {
    // The timer's callback captures this, so it is dropped first.
    frameTimer_.reset();
    // A layer held elsewhere can outlive the view; clearing host_ keeps it from pointing at a
    // destroyed view.
    for (const auto& layer : sublayers_) {
        layer->host_ = nullptr;
    }
}

ZKEmitter ZKEmitterView::makeEmitter(const QString& name, const QString& particleName,
                                     float duration, const Configure& configure) {
    // A repeated name returns the stored emitter, and its particleName, duration and configure
    // arguments are ignored.
    const auto found = emitters_.constFind(name);
    if (found != emitters_.constEnd()) {
        return found.value();
    }
    ZKEmitter emitter(name, particleName, duration);
    if (configure) {
        configure(*emitter.layer, *emitter.cell);
    }
    addSublayer(emitter.layer);
    emitters_.insert(name, emitter);
    return emitter;
}

void ZKEmitterView::clearEmitters() {
    // The hash is emptied before any layer is detached, so the loop walks a local copy that
    // detaching cannot alter.
    const QHash<QString, ZKEmitter> cleared = std::exchange(emitters_, {});
    for (const ZKEmitter& emitter : cleared) {
        emitter.layer->removeFromSuperlayer();
    }
}

void ZKEmitterView::addSublayer(std::shared_ptr<ZKEmitterLayer> layer) {
    // A null layer, or one already hosted here, is a no-op, so the list never holds the same layer
    // twice.
    if (layer == nullptr || layer->host_ == this) {
        return;
    }
    layer->removeFromSuperlayer();
    layer->host_ = this;
    sublayers_.push_back(std::move(layer));
    layerChanged();
}

void ZKEmitterView::removeSublayer(ZKEmitterLayer* layer) {
    const auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [layer](const auto& held) { return held.get() == layer; });
    if (it == sublayers_.end()) {
        return;
    }
    const std::shared_ptr<ZKEmitterLayer> keep = *it;  // outlives the erase
    keep->host_ = nullptr;
    sublayers_.erase(it);
    // Repaint to clear its particles, then let layerChanged stop the timer if no active layer
    // remains.
    update();
    layerChanged();
}

void ZKEmitterView::layerChanged() {
    const bool needed = std::any_of(sublayers_.begin(), sublayers_.end(),
                                    [](const auto& layer) { return layer->isActive(); });
    // A timer is only created when none exists, so repeated calls never stack timers.
    if (needed && frameTimer_ == nullptr) {
        frameTimer_ = frameTimers_->make([this] { tick(); }, screen());
    } else if (!needed) {
        frameTimer_.reset();
    }
}

void ZKEmitterView::tick() {
    // A duration of 0 or less falls back to one sixtieth of a second.
    const double interval = frameTimer_->duration() > 0 ? frameTimer_->duration() : 1.0 / 60.0;
    advance(interval);
}

void ZKEmitterView::advance(double seconds) {
    // A layer may be removed while advancing; walk a copy.
    const std::vector<std::shared_ptr<ZKEmitterLayer>> layers = sublayers_;
    for (const auto& layer : layers) {
        layer->advance(seconds, random_);
    }
    update();
    // Layers that finished during this step go inactive, so the timer can stop on this same frame.
    layerChanged();
}

void ZKEmitterView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Layers paint in list order, so later additions draw on top.
    for (const auto& layer : sublayers_) {
        layer->paint(painter);
    }
}

}  // namespace vellaro
