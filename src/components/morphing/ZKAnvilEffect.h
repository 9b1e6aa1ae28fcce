#pragma once

#include "components/morphing/ZKCharacterLimbo.h"

namespace vellaro {

class ZKMorphingLabel;

// Arriving characters fall from the label's top edge and bounce onto their line; when they
// land, fragments and smoke burst sideways from under the middle character.
class ZKAnvilEffect {
public:
    static void load(ZKMorphingLabel& label);
    // Clears the emitters and makes the five burst emitters under the middle new character.
    static void start(ZKMorphingLabel& label);
    static ZKCharacterLimbo appear(ZKMorphingLabel& label, const QString& character, int index,
                                   float progress);
};

}  // namespace vellaro
