#pragma once

#include "components/morphing/ZKCharacterLimbo.h"

namespace vellaro {

class ZKMorphingLabel;

// Arriving characters are revealed from the top down behind a line of sparkles in the text
// colour; leaving ones fade.
class ZKSparkleEffect {
public:
    static void load(ZKMorphingLabel& label);
    // Starts the character's sparkle emitter (not for a space) and gives its limbo.
    static ZKCharacterLimbo appear(ZKMorphingLabel& label, const QString& character, int index,
                                   float progress);
};

}  // namespace vellaro
