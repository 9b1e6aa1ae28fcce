#pragma once

namespace vellaro {

class AlphaTransition;

// Hears when a fade starts and when it is over.
class AlphaTransitionDelegate {
public:
    virtual ~AlphaTransitionDelegate() = default;
    virtual void alphaTransitionWillAnimate(AlphaTransition* transition) = 0;
    virtual void alphaTransitionDidEnd(AlphaTransition* transition) = 0;
};

}  // namespace vellaro
