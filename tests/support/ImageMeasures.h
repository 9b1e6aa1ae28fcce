#pragma once

#include <QImage>
#include <QRect>

namespace vellaro::test {

// Mean brightness (0-255) of a rectangle.
double brightness(const QImage& image, const QRect& area);
// The share of pixels in the rectangle close to the monitor's amber.
double amberShare(const QImage& image, const QRect& area);
// The largest difference of one colour channel between two images of the same size.
int worstChannelDifference(const QImage& a, const QImage& b);
// The mean difference of the colour channels of two images of the same size, 0-255.
double meanChannelDifference(const QImage& a, const QImage& b);
// How many pixels of two images differ, compared as premultiplied ARGB words; -1 when their
// sizes differ.
int differingPixels(const QImage& a, const QImage& b);

}  // namespace vellaro::test
