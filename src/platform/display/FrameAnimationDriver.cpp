#include "platform/display/FrameAnimationDriver.h"

#include "platform/display/ScreenFrameTimer.h"

#include <QCoreApplication>

namespace vellaro {

FrameAnimationDriver::FrameAnimationDriver(QObject* parent) : QAnimationDriver(parent) {}

FrameAnimationDriver::~FrameAnimationDriver() = default;

void FrameAnimationDriver::installForApplication() {
    auto* driver = new FrameAnimationDriver(QCoreApplication::instance());
    driver->install();
}

void FrameAnimationDriver::start() {
    QAnimationDriver::start();
    if (!frames_) {
        frames_ = std::make_unique<ScreenFrameTimer>([this] { advance(); });
    }
    frames_->setPaused(false);
}

void FrameAnimationDriver::stop() {
    QAnimationDriver::stop();
    if (frames_) {
        frames_->setPaused(true);
    }
}

}  // namespace vellaro
