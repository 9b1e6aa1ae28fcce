#include "platform/ui/ViewController.h"

#include "platform/animation/FadeEffect.h"
#include "platform/log/Console.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "platform/ui/Window.h"

namespace vellaro {

namespace {
constexpr double kPresentSeconds = 0.3;
constexpr double kFadeSeconds = 0.2;
}  // namespace

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController() {
    if (presented_ && presented_->ownedByPresenter_) {
        delete presented_.data();
    }
    delete view_.data();
}

QWidget* ViewController::view() {
    if (view_.isNull()) {
        view_ = loadView();
        viewDidLoad();
    }
    return view_;
}

QWidget* ViewController::loadView() {
    return new QWidget;
}

void ViewController::attachToWindow(Window* window) {
    window_ = window;
}

Window* ViewController::window() const {
    if (window_) {
        return window_;
    }
    if (parent_) {
        return parent_->window();
    }
    return presenting_ ? presenting_->window() : nullptr;
}

void ViewController::addChildViewController(ViewController* child) {
    if (child == nullptr || child == this || child->parent_ == this) {
        return;
    }
    child->removeFromParentViewController();
    child->parent_ = this;
    children_.append(child);
}

void ViewController::removeFromParentViewController() {
    if (parent_) {
        parent_->children_.removeAll(QPointer<ViewController>(this));
    }
    parent_.clear();
}

QList<ViewController*> ViewController::childViewControllers() const {
    QList<ViewController*> children;
    for (const QPointer<ViewController>& child : children_) {
        if (child) {
            children.append(child);
        }
    }
    return children;
}

bool ViewController::runsCustomTransition(bool animated) const {
    return animated && transitioningDelegate_ != nullptr &&
           presentationStyle_ == ModalPresentationStyle::custom;
}

void ViewController::beginAppearance(bool appearing, bool animated) {
    if (appearing == appeared_) {
        return;
    }
    if (appearing) {
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    for (ViewController* child : childViewControllers()) {
        if (child->isViewLoaded()) {
            child->beginAppearance(appearing, animated);
        }
    }
}

void ViewController::endAppearance(bool appearing, bool animated) {
    if (appearing == appeared_) {
        return;
    }
    appeared_ = appearing;
    if (appearing) {
        viewDidAppear(animated);
    } else {
        viewDidDisappear(animated);
    }
    for (ViewController* child : childViewControllers()) {
        if (child->isViewLoaded()) {
            child->endAppearance(appearing, animated);
        }
    }
}

void ViewController::present(ViewController* controller, bool animated, Completion completion) {
    Window* host = window();
    if (controller == nullptr || host == nullptr || presented_ || controller == this) {
        Console::log(
            QStringLiteral("Attempt to present a screen whose view is not in the window "
                           "or over a screen that already presents one"));
        return;
    }
    if (controller->parent() == nullptr) {
        controller->setParent(this);
        controller->ownedByPresenter_ = true;
    }
    presented_ = controller;
    controller->presenting_ = this;
    QWidget* shown = controller->view();
    const bool fullScreen = controller->presentationStyle_ == ModalPresentationStyle::fullScreen;
    if (fullScreen) {
        beginAppearance(false, animated);
    }
    controller->beginAppearance(true, animated);

    QPointer<ViewController> self(this);
    QPointer<ViewController> target(controller);
    auto finished = [self, target, fullScreen, animated, completion] {
        if (target) {
            target->endAppearance(true, animated);
        }
        if (self && fullScreen) {
            self->endAppearance(false, animated);
        }
        if (completion) {
            completion();
        }
    };
    if (controller->runsCustomTransition(animated)) {
        auto animator = controller->transitioningDelegate_->animationControllerForPresented(
            controller, this, this);
        if (animator) {
            auto context = std::make_shared<ViewControllerContextTransitioning>(
                host, view_, shown, animated, [animator, finished](bool completed) {
                    finished();
                    animator->animationEnded(completed);
                });
            animator->animateTransition(context);
            return;
        }
    }
    host->addOverlay(shown);
    const double seconds =
        animated ? (controller->presentsByFading() ? kFadeSeconds : kPresentSeconds) : 0.0;
    if (controller->presentsByFading()) {
        QPointer<FadeEffect> effect = new FadeEffect(shown);
        effect->setOpacity(0);
        shown->setGraphicsEffect(effect);
        ViewAnimation::animate(
            shown, seconds,
            [effect](double t) {
                if (effect) {
                    effect->setOpacity(t);
                }
            },
            [shown, effect, finished] {
                if (effect && shown->graphicsEffect() == effect) {
                    shown->setGraphicsEffect(nullptr);
                }
                finished();
            });
    } else {
        const int height = host->height();
        ViewAnimation::animate(
            shown, seconds,
            [shown, height](double t) { shown->move(0, static_cast<int>(height * (1.0 - t))); },
            finished, QEasingCurve::OutCubic);
    }
}

void ViewController::dismiss(bool animated, Completion completion) {
    if (presented_) {
        presented_->finishDismiss(animated, completion);
    } else if (presenting_) {
        finishDismiss(animated, completion);
    }
}

void ViewController::finishDismiss(bool animated, const Completion& completion) {
    if (presented_) {
        presented_->finishDismiss(false, {});  // screens stacked above go with this one
    }
    QPointer<ViewController> presenter = presenting_;
    presenting_.clear();
    if (presenter) {
        presenter->presented_.clear();
    }
    const bool fullScreen = presentationStyle_ == ModalPresentationStyle::fullScreen;
    beginAppearance(false, animated);
    if (presenter && fullScreen) {
        presenter->beginAppearance(true, animated);
    }
    QWidget* shown = view_;
    QPointer<ViewController> self(this);
    auto finished = [self, presenter, shown, fullScreen, animated, completion] {
        if (shown) {
            shown->hide();
            shown->setGraphicsEffect(nullptr);
            shown->setParent(nullptr);
        }
        if (self) {
            self->endAppearance(false, animated);
        }
        if (presenter && fullScreen) {
            presenter->endAppearance(true, animated);
        }
        if (self && self->ownedByPresenter_) {
            self->ownedByPresenter_ = false;
            self->setParent(nullptr);
            self->deleteLater();
        }
        if (completion) {
            completion();
        }
    };
    if (shown == nullptr) {
        finished();
        return;
    }
    if (runsCustomTransition(animated)) {
        auto animator = transitioningDelegate_->animationControllerForDismissed(this);
        if (animator) {
            auto context = std::make_shared<ViewControllerContextTransitioning>(
                shown->parentWidget(), shown, presenter ? presenter->view_.data() : nullptr,
                animated, [animator, finished](bool completed) {
                    finished();
                    animator->animationEnded(completed);
                });
            animator->animateTransition(context);
            return;
        }
    }
    const double seconds = animated ? (presentsByFading() ? kFadeSeconds : kPresentSeconds) : 0.0;
    if (presentsByFading()) {
        QPointer<FadeEffect> effect = new FadeEffect(shown);
        shown->setGraphicsEffect(effect);
        ViewAnimation::animate(
            shown, seconds,
            [effect](double t) {
                if (effect) {
                    effect->setOpacity(1.0 - t);
                }
            },
            finished);
    } else {
        const int height = shown->parentWidget() ? shown->parentWidget()->height() : 0;
        ViewAnimation::animate(
            shown, seconds,
            [shown, height](double t) { shown->move(0, static_cast<int>(height * t)); }, finished,
            QEasingCurve::InCubic);
    }
}

}  // namespace vellaro
