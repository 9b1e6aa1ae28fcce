#include "platform/animation/ViewAlpha.h"

#include "platform/ui/PaintedAlpha.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <algorithm>

namespace vellaro {

namespace {

// A view that paints its own alpha, as long as it has no children the alpha must reach too.
PaintedAlpha* paintedAlpha(QWidget* view) {
    auto* painted = dynamic_cast<PaintedAlpha*>(view);
    if (painted == nullptr || view->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        return nullptr;
    }
    return painted;
}

}  // namespace

double ViewAlpha::alpha(const QWidget* view) {
    if (view == nullptr) {
        return 0;
    }
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect())) {
        return effect->opacity();
    }
    const auto* painted = dynamic_cast<const PaintedAlpha*>(view);
    return painted != nullptr ? painted->paintedAlpha() : 1.0;
}

void ViewAlpha::setAlpha(QWidget* view, double alpha) {
    if (view == nullptr) {
        return;
    }
    alpha = std::clamp(alpha, 0.0, 1.0);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (PaintedAlpha* painted = paintedAlpha(view)) {
        if (effect != nullptr) {
            view->setGraphicsEffect(nullptr);
        }
        painted->setPaintedAlpha(alpha);
        return;
    }
    if (auto* painted = dynamic_cast<PaintedAlpha*>(view)) {
        painted->setPaintedAlpha(1.0);  // children came: the effect takes over
    }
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
