#include "components/transition/AlphaTransition.h"

#include "components/transition/AlphaTransitionDelegate.h"
#include "platform/animation/ViewAlpha.h"
#include "platform/ui/LayoutView.h"
#include "platform/ui/ViewAnimation.h"

#include <algorithm>
#include <cmath>

namespace vellaro {

AlphaTransition::AlphaTransition(Style style, Clock& clock) : style(style), clock_(clock) {}

QEasingCurve AlphaTransition::easeIn() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return curve;
}

QEasingCurve AlphaTransition::easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

double AlphaTransition::transitionDuration(ViewControllerContextTransitioning*) const {
    return duration;
}

void AlphaTransition::animateTransition(
    std::shared_ptr<ViewControllerContextTransitioning> context) {
    context_ = std::move(context);
    const bool presenting = style == Style::presentation;
    view_ = context_->viewForKey(presenting ? ViewControllerContextTransitioning::ViewKey::to
                                            : ViewControllerContextTransitioning::ViewKey::from);
    if (presenting) {
        context_->addToContainer(view_);
        ViewAlpha::setAlpha(view_, 0);
        from_ = 0;
        to_ = 1;
        curve_ = easeIn();
    } else {
        from_ = ViewAlpha::alpha(view_);
        to_ = 0;
        curve_ = easeOut();
    }
    if (delegate) {
        delegate->alphaTransitionWillAnimate(this);
    }
    LayoutView::layoutNow(view_);

    const double seconds = ViewAnimation::areAnimationsEnabled() ? std::max(0.0, duration) : 0.0;
    if (seconds <= 0) {
        finish();
        return;
    }
    startMs_ = clock_.monotonicMs();
    // The transition keeps itself alive until its end.
    auto self = shared_from_this();
    frames_ = clock_.everyFrame([this] { frame(); });
    end_ = clock_.singleShot(std::chrono::milliseconds(std::llround(seconds * 1000)),
                             [self] { self->finish(); });
}

void AlphaTransition::frame() {
    const double progress = std::clamp(
        static_cast<double>(clock_.monotonicMs() - startMs_) / (duration * 1000.0), 0.0, 1.0);
    ViewAlpha::setAlpha(view_, from_ + (to_ - from_) * curve_.valueForProgress(progress));
}

void AlphaTransition::finish() {
    ViewAlpha::setAlpha(view_, to_);
    if (frames_) {
        frames_->cancel();
    }
    auto context = std::move(context_);
    context_.reset();
    // The timers are released outside their own callbacks.
    auto self = shared_from_this();
    clock_.postToMain([self] {
        self->frames_.reset();
        self->end_.reset();
    });
    if (context) {
        context->completeTransition(true);
    }
}

void AlphaTransition::animationEnded(bool) {
    if (delegate) {
        delegate->alphaTransitionDidEnd(this);
    }
}

}  // namespace vellaro
