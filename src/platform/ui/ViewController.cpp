#include "platform/ui/ViewController.h"

#include "platform/log/Console.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QGraphicsOpacityEffect>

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
    return presenting_ ? presenting_->window() : nullptr;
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
    host->addOverlay(shown);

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
    const double seconds =
        animated ? (controller->presentsByFading() ? kFadeSeconds : kPresentSeconds) : 0.0;
    if (controller->presentsByFading()) {
        QPointer<QGraphicsOpacityEffect> effect = new QGraphicsOpacityEffect(shown);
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
    const double seconds = animated ? (presentsByFading() ? kFadeSeconds : kPresentSeconds) : 0.0;
    if (presentsByFading()) {
        QPointer<QGraphicsOpacityEffect> effect = new QGraphicsOpacityEffect(shown);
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
