#pragma once

#include "components/morphing/ZKEmitter.h"
#include "components/morphing/ZKRandom.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vellaro {

class FrameTimer;
class FrameTimerSource;

// A transparent view that holds named emitters and draws their particles. It advances them on
// a frame timer that runs only while some layer births or shows particles.
class ZKEmitterView : public QWidget {
    Q_OBJECT

public:
    using Configure = std::function<void(ZKEmitterLayer& layer, ZKEmitterCell& cell)>;

    explicit ZKEmitterView(QWidget* parent = nullptr, FrameTimerSource* frameTimers = nullptr);
    ~ZKEmitterView() override;

    QHash<QString, ZKEmitter>& emitters() { return emitters_; }
    // The emitter of that name; made, configured and attached the first time only.
    ZKEmitter makeEmitter(const QString& name, const QString& particleName, float duration,
                          const Configure& configure = {});
    // Detaches every emitter's layer and forgets them all.
    void clearEmitters();

    const std::vector<std::shared_ptr<ZKEmitterLayer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<ZKEmitterLayer> layer);
    void removeSublayer(ZKEmitterLayer* layer);
    // Starts or stops the frame timer as the layers need.
    void layerChanged();
    bool isAnimating() const { return frameTimer_ != nullptr; }
    // One frame: moves every layer on by the seconds given and schedules a redraw.
    void advance(double seconds);

    ZKRandom& random() { return random_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    QHash<QString, ZKEmitter> emitters_;
    std::vector<std::shared_ptr<ZKEmitterLayer>> sublayers_;
    FrameTimerSource* frameTimers_;
    std::unique_ptr<FrameTimer> frameTimer_;
    ZKRandom random_;
};

}  // namespace vellaro
