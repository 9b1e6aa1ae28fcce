#pragma once

#include <QImage>
#include <QRect>

namespace vellaro::test {

// Mean brightness (0-255) of a rectangle.
double brightness(const QImage& image, const QRect& area);
// The share of pixels in the rectangle close to the monitor's amber.
double amberShare(const QImage& image, const QRect& area);

}  // namespace vellaro::test
