#pragma once

#include <QAnimationDriver>

#include <memory>

namespace vellaro {

class ScreenFrameTimer;

// Advances Qt's animations (QVariantAnimation and the like) on the ticks of the screen frame
// timers instead of Qt's own 16 ms timer, so a view Qt animates and a view a frame timer
// animates change in the same pass of the loop and are painted in one frame.
class FrameAnimationDriver final : public QAnimationDriver {
public:
    explicit FrameAnimationDriver(QObject* parent = nullptr);
    ~FrameAnimationDriver() override;

    // Installs a driver owned by the application for the main thread's animations.
    static void installForApplication();

protected:
    void start() override;
    void stop() override;

private:
    std::unique_ptr<ScreenFrameTimer> frames_;
};

}  // namespace vellaro
