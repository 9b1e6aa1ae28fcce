#pragma once

#include <QVariant>

namespace vellaro {

// What an image source tells about one frame. A GIF frame has a GIF dictionary; its delay
// times (seconds) are present only when the frame carries a graphic control block.
struct ImageFrameProperties {
    bool hasGifDictionary = false;
    QVariant unclampedDelayTime;  // the delay as the file states it
    QVariant delayTime;           // the same, with delays of 0.01 s or less read as 0.1 s
};

}  // namespace vellaro
