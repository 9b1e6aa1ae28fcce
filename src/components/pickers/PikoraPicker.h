#pragma once

#include "components/pickers/PikoraTheme.h"
#include "components/transition/AlphaTransitioning.h"
#include "platform/time/Clock.h"
#include "platform/ui/LayoutView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace vellaro {

// What the wheel pickers share: a theme read when the view is built, the fade in and out over
// the presenting screen, and a root view laid out on every layout pass.
class PikoraPicker : public ViewController {
    Q_OBJECT
public:
    ~PikoraPicker() override;

    // Made on first use and kept; the picker's transitioning delegate.
    virtual AlphaTransitioning* alphaTransition();
    // Takes effect when the view is built.
    virtual PikoraTheme theme() const { return theme_; }
    virtual void setTheme(const PikoraTheme& theme) { theme_ = theme; }

protected:
    PikoraPicker(Clock& clock, QObject* parent);

    QWidget* loadView() override;
    virtual void layoutView() = 0;
    Clock& clock() const { return clock_; }

private:
    Clock& clock_;
    std::unique_ptr<AlphaTransitioning> alphaTransition_;
    PikoraTheme theme_ = PikoraTheme::dark();
};

}  // namespace vellaro
