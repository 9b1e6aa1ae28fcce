#pragma once

#include "platform/time/Clock.h"
#include "platform/ui/ViewControllerTransitioning.h"

#include <QEasingCurve>

#include <memory>

namespace vellaro {

class AlphaTransitionDelegate;

// Fades a presented screen's view in (ease-in) or out (ease-out) over the screen below it.
// Frames follow the clock, so tests drive the fade with a manual clock.
class AlphaTransition : public ViewControllerAnimatedTransitioning,
                        public std::enable_shared_from_this<AlphaTransition> {
public:
    enum class Style { presentation = 0, dismissal = 1 };

    explicit AlphaTransition(Style style, Clock& clock = Clock::shared());
    AlphaTransition() = delete;

    Style style;
    std::shared_ptr<AlphaTransitionDelegate> delegate;
    double duration = 0.25;

    double transitionDuration(ViewControllerContextTransitioning* context) const override;
    void animateTransition(std::shared_ptr<ViewControllerContextTransitioning> context) override;
    void animationEnded(bool transitionCompleted) override;

    // The curve of each style: ease-in to come in, ease-out to go.
    static QEasingCurve easeIn();
    static QEasingCurve easeOut();

private:
    void frame();
    void finish();

    Clock& clock_;
    std::shared_ptr<ViewControllerContextTransitioning> context_;
    QPointer<QWidget> view_;
    QEasingCurve curve_;
    double from_ = 0;
    double to_ = 1;
    qint64 startMs_ = 0;
    TimerPtr frames_;
    TimerPtr end_;
};

}  // namespace vellaro
