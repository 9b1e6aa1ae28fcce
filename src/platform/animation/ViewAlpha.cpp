#include "platform/animation/ViewAlpha.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <algorithm>

namespace vellaro {

double ViewAlpha::alpha(const QWidget* view) {
    if (view == nullptr) {
        return 0;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    return effect != nullptr ? effect->opacity() : 1.0;
}

void ViewAlpha::setAlpha(QWidget* view, double alpha) {
    if (view == nullptr) {
        return;
    }
    alpha = std::clamp(alpha, 0.0, 1.0);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (alpha >= 1.0) {
        // Fully opaque views paint without the effect's off-screen pass.
        if (effect != nullptr) {
            view->setGraphicsEffect(nullptr);
        }
        return;
    }
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

}  // namespace vellaro
