#pragma once

#include <QImage>
#include <QList>

#include <memory>

namespace vellaro {

// An image that plays its frames one after the other, each for duration / frame count,
// and starts again at the end.
struct AnimatedImage {
    QList<QImage> images;
    double duration = 0;  // seconds for one pass over all frames
};

using AnimatedImagePtr = std::shared_ptr<const AnimatedImage>;

}  // namespace vellaro
