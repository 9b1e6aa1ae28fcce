#pragma once

#include <QString>

namespace vellaro {

// The phases a morph's closures are stored under, after the effect's description.
enum class ZKMorphingPhases : int {
    start = 0,
    appear = 1,
    disappear = 2,
    draw = 3,
    progress = 4,
    skipFrames = 5,
};

inline QString phaseName(ZKMorphingPhases phase) {
    switch (phase) {
        case ZKMorphingPhases::start:
            return QStringLiteral("start");
        case ZKMorphingPhases::appear:
            return QStringLiteral("appear");
        case ZKMorphingPhases::disappear:
            return QStringLiteral("disappear");
        case ZKMorphingPhases::draw:
            return QStringLiteral("draw");
        case ZKMorphingPhases::progress:
            return QStringLiteral("progress");
        case ZKMorphingPhases::skipFrames:
            return QStringLiteral("skipFrames");
    }
    return {};
}

}  // namespace vellaro
