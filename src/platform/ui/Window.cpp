#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"

#include <QPainter>
#include <QResizeEvent>

namespace vellaro {

namespace {

const char* const kOverlayProperty = "vellaroOverlay";

// The picture of the window before a change, drawn fading over the window after it. It paints
// its own opacity, so a frame of the fade costs one blend of the picture.
class FadingSnapshot : public QWidget {
public:
    FadingSnapshot(const QPixmap& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}
    void setOpacity(double opacity) {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (opacity_ <= 0) {
            return;
        }
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.drawPixmap(QPointF(0, 0), picture_);
    }

private:
    QPixmap picture_;
    double opacity_ = 1.0;
};

}  // namespace

Window::Window(QWidget* parent) : QWidget(parent) {
    Application::shared().addWindow(this);
    setAttribute(Qt::WA_StyledBackground);
}

Window::~Window() {
    if (root_ && root_->isViewLoaded()) {
        root_->view()->setParent(nullptr);
        root_->view()->hide();
    }
    Application::shared().removeWindow(this);
}

void Window::setRootViewController(ViewController* controller) {
    if (controller == root_) {
        return;
    }
    if (ViewController* old = root_) {
        old->beginAppearance(false, false);
        if (old->isViewLoaded()) {
            old->view()->hide();
            old->view()->setParent(nullptr);
        }
        old->endAppearance(false, false);
        old->attachToWindow(nullptr);
    }
    root_ = controller;
    if (controller == nullptr) {
        return;
    }
    controller->attachToWindow(this);
    QWidget* view = controller->view();
    view->setParent(this);
    view->setGeometry(rect());
    view->lower();
    if (isVisible()) {
        controller->beginAppearance(true, false);
        view->show();
        controller->endAppearance(true, false);
    } else {
        view->show();
    }
}

void Window::replaceRootViewController(ViewController* controller) {
    const bool animationsWereEnabled = ViewAnimation::areAnimationsEnabled();
    ViewAnimation::setAnimationsEnabled(false);
    setRootViewController(controller);
    makeKeyAndVisible();
    ViewAnimation::setAnimationsEnabled(animationsWereEnabled);
}

void Window::makeKeyAndVisible() {
    Application::shared().setKeyWindow(this);
    show();
    raise();
    activateWindow();
}

ViewController* Window::rootViewController() const {
    return root_;
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow() == this;
}

void Window::transitionCrossDissolve(double seconds, const std::function<void()>& changes) {
    if (!isVisible() || seconds <= 0 || !ViewAnimation::areAnimationsEnabled()) {
        changes();
        return;
    }
    auto* snapshot = new FadingSnapshot(grab(), this);
    snapshot->setGeometry(rect());
    changes();
    snapshot->raise();
    snapshot->show();
    ViewAnimation::animate(
        snapshot, seconds, [snapshot](double t) { snapshot->setOpacity(1.0 - t); },
        [snapshot] { snapshot->deleteLater(); }, QEasingCurve::Linear);
}

void Window::addOverlay(QWidget* view) {
    view->setParent(this);
    view->setProperty(kOverlayProperty, true);
    view->setGeometry(rect());
    view->raise();
    view->show();
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (root_ && root_->isViewLoaded()) {
        root_->view()->setGeometry(rect());
    }
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property(kOverlayProperty).toBool()) {
            child->setGeometry(rect());
        }
    }
}

void Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (root_) {
        root_->beginAppearance(true, false);
        root_->endAppearance(true, false);
    }
}

void Window::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (root_ && !event->spontaneous()) {
        root_->beginAppearance(false, false);
        root_->endAppearance(false, false);
    }
}

}  // namespace vellaro
