#pragma once

#include <QSize>

namespace vellaro {

// A view whose size is being animated can draw every frame by scaling one picture made at the
// size it comes to rest at, instead of drawing itself anew at each size.
class ResizeScaled {
public:
    virtual ~ResizeScaled() = default;
    // While the size is valid, frames at other sizes are that size's picture scaled; an
    // invalid size ends it.
    virtual void setRestingSize(const QSize& size) = 0;
};

}  // namespace vellaro
