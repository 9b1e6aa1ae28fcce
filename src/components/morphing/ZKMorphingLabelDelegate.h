#pragma once

namespace vellaro {

class ZKMorphingLabel;

// Told of a label's morphs; every method is optional (the defaults do nothing).
class ZKMorphingLabelDelegate {
public:
    virtual ~ZKMorphingLabelDelegate() = default;

    // A morph started and its effect has no start closure.
    virtual void morphingDidStart(ZKMorphingLabel* /*label*/) {}
    // After every frame that does not end the morph.
    virtual void morphingOnProgress(ZKMorphingLabel* /*label*/, float /*progress*/) {}
    virtual void morphingDidComplete(ZKMorphingLabel* /*label*/) {}
};

}  // namespace vellaro
