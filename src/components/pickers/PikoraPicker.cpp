#include "components/pickers/PikoraPicker.h"

namespace vellaro {

PikoraPicker::PikoraPicker(Clock& clock, QObject* parent) : ViewController(parent), clock_(clock) {
    setTransitioningDelegate(alphaTransition());
    setModalPresentationStyle(ModalPresentationStyle::custom);
}

PikoraPicker::~PikoraPicker() = default;

AlphaTransitioning* PikoraPicker::alphaTransition() {
    if (!alphaTransition_) {
        alphaTransition_ = std::make_unique<AlphaTransitioning>(clock_);
    }
    return alphaTransition_.get();
}

QWidget* PikoraPicker::loadView() {
    auto* root = new LayoutView;
    root->setLayoutHandler([this] { layoutView(); });
    return root;
}

}  // namespace vellaro
