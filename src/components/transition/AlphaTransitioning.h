#pragma once

#include "components/transition/AlphaTransition.h"
#include "platform/ui/ViewControllerTransitioning.h"

#include <memory>

namespace vellaro {

class AlphaTransitionDelegate;

// The transitioning delegate of a screen that fades in and out: it makes a new fade for every
// presentation and dismissal, with its own duration and delegate.
class AlphaTransitioning : public ViewControllerTransitioningDelegate {
public:
    explicit AlphaTransitioning(Clock& clock = Clock::shared()) : clock_(clock) {}

    std::shared_ptr<AlphaTransitionDelegate> delegate;
    double duration = 0.25;

    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForPresented(
        ViewController* presented, ViewController* presenting, ViewController* source) override;
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissed(
        ViewController* dismissed) override;

private:
    std::shared_ptr<AlphaTransition> make(AlphaTransition::Style style) const;

    Clock& clock_;
};

}  // namespace vellaro
