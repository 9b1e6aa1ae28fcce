#include "platform/ui/ViewControllerTransitioning.h"

#include "platform/ui/Window.h"

namespace vellaro {

void ViewControllerContextTransitioning::addToContainer(QWidget* view) {
    if (view == nullptr || container_.isNull()) {
        return;
    }
    if (auto* window = qobject_cast<Window*>(container_.data())) {
        window->addOverlay(view);
        return;
    }
    view->setParent(container_);
    view->setGeometry(container_->rect());
    view->raise();
    view->show();
}

void ViewControllerContextTransitioning::completeTransition(bool didComplete) {
    if (completion_) {
        auto completion = std::move(completion_);
        completion_ = nullptr;
        completion(didComplete);
    }
}

}  // namespace vellaro
