#pragma once

namespace vellaro {

// A view without children that draws its own translucency: its alpha is applied while it paints
// instead of through an off-screen pass of the whole view on every frame.
class PaintedAlpha {
public:
    virtual ~PaintedAlpha() = default;
    virtual double paintedAlpha() const = 0;
    virtual void setPaintedAlpha(double alpha) = 0;
};

}  // namespace vellaro
