#pragma once

#include "platform/display/FrameTimer.h"

#include <memory>

class QScreen;

namespace vellaro {

// Makes frame timers. The shared source makes timers on the screen's refresh; tests install a
// ManualFrameTimerSource to step frames themselves.
class FrameTimerSource {
public:
    virtual ~FrameTimerSource() = default;

    // A running timer on the given screen (the primary screen when null).
    virtual std::unique_ptr<FrameTimer> make(FrameTimer::Callback callback,
                                             QScreen* screen = nullptr);

    static FrameTimerSource& shared();
    // Installs a source for the whole process; nullptr restores the screen source.
    static void setShared(FrameTimerSource* source);
};

}  // namespace vellaro
