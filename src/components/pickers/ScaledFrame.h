#pragma once

#include <QRect>
#include <QRectF>

namespace vellaro {

// A frame drawn at a uniform scale about its centre, as a scale transform would draw it:
// the frame itself shrinks about its centre and everything inside it shrinks toward its
// top-left corner by the same factor.
struct ScaledFrame {
    QRectF frame;  // unscaled, in the parent's coordinates
    double scale = 1.0;

    // The scale that fits content of the given height, with 10 points to spare, into a view
    // of the given height (1 when it fits).
    static double fitting(double viewHeight, double contentHeight);

    QRect outer() const;
    // A rectangle in the frame's own unscaled coordinates, as drawn inside the scaled frame.
    QRect inner(const QRectF& local) const;
};

}  // namespace vellaro
