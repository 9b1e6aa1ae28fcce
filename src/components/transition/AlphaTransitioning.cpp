#include "components/transition/AlphaTransitioning.h"

namespace vellaro {

std::shared_ptr<AlphaTransition> AlphaTransitioning::make(AlphaTransition::Style style) const {
    auto transition = std::make_shared<AlphaTransition>(style, clock_);
    transition->duration = duration;
    transition->delegate = delegate;
    return transition;
}

std::shared_ptr<ViewControllerAnimatedTransitioning>
AlphaTransitioning::animationControllerForPresented(ViewController*, ViewController*,
                                                    ViewController*) {
    return make(AlphaTransition::Style::presentation);
}

std::shared_ptr<ViewControllerAnimatedTransitioning>
AlphaTransitioning::animationControllerForDismissed(ViewController*) {
    return make(AlphaTransition::Style::dismissal);
}

}  // namespace vellaro
