#include "platform/display/FrameTimerSource.h"

#include "platform/display/ScreenFrameTimer.h"

#include <atomic>

namespace vellaro {

namespace {

std::atomic<FrameTimerSource*>& installedSource() {
    static std::atomic<FrameTimerSource*> source{nullptr};
    return source;
}

}  // namespace

std::unique_ptr<FrameTimer> FrameTimerSource::make(FrameTimer::Callback callback, QScreen* screen) {
    return std::make_unique<ScreenFrameTimer>(std::move(callback), screen);
}

FrameTimerSource& FrameTimerSource::shared() {
    FrameTimerSource* installed = installedSource().load();
    if (installed != nullptr) {
        return *installed;
    }
    static FrameTimerSource source;
    return source;
}

void FrameTimerSource::setShared(FrameTimerSource* source) {
    installedSource().store(source);
}

}  // namespace vellaro
