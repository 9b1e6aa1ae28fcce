#include "PickerTestSupport.h"

#include "components/pickers/PikoraTimePickerViewController.h"
#include "components/transition/AlphaTransitionDelegate.h"
#include "platform/animation/ViewAlpha.h"
#include "platform/time/ManualClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <chrono>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

class RecordingTransitionDelegate : public AlphaTransitionDelegate {
public:
    void alphaTransitionWillAnimate(AlphaTransition* t) override {
        events.push_back(t->style == AlphaTransition::Style::presentation ? "will present"
                                                                           : "will dismiss");
    }
    void alphaTransitionDidEnd(AlphaTransition* t) override {
        events.push_back(t->style == AlphaTransition::Style::presentation ? "presented"
                                                                           : "dismissed");
    }
    std::vector<std::string> events;
};

// Presents a picker with the fade and dismisses it, checking the alpha on the way.
void fadeInAndOut(double seconds, bool changeDuration) {
    SCOPED_TRACE(seconds);
    ManualClock clock;
    test::PresentingWindow host;
    auto delegate = std::make_shared<RecordingTransitionDelegate>();
    QPointer<PikoraTimePickerViewController> picker = new PikoraTimePickerViewController(clock);
    EXPECT_EQ(picker->modalPresentationStyle(), ModalPresentationStyle::custom);
    EXPECT_EQ(picker->transitioningDelegate(), picker->alphaTransition());
    EXPECT_DOUBLE_EQ(picker->alphaTransition()->duration, 0.25);
    picker->alphaTransition()->delegate = delegate;
    if (changeDuration) {
        picker->alphaTransition()->duration = seconds;
    }
    const qint64 totalMs = std::llround(seconds * 1000);

    bool presented = false;
    host.root.present(picker, true, [&] { presented = true; });
    QWidget* view = picker->view();
    EXPECT_EQ(view->parentWidget(), &host.window);
    EXPECT_EQ(view->geometry(), host.window.rect());
    EXPECT_DOUBLE_EQ(ViewAlpha::alpha(view), 0.0);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"will present"});
    // The picker was laid out before it shows.
    ASSERT_TRUE(picker->contentView);
    EXPECT_EQ(picker->hourWheel->view()->parentWidget(), picker->contentView.data());

    const int half = static_cast<int>(totalMs / 2 / 16 * 16);
    clock.advance(std::chrono::milliseconds(half));
    EXPECT_NEAR(ViewAlpha::alpha(view), test::easeIn(half / double(totalMs)), 0.01);
    EXPECT_LT(ViewAlpha::alpha(view), 0.5);  // ease-in: slow start
    EXPECT_FALSE(presented);
    clock.advance(std::chrono::milliseconds(totalMs - half - 1));
    EXPECT_FALSE(presented);
    clock.advance(1ms);
    EXPECT_TRUE(presented);
    EXPECT_DOUBLE_EQ(ViewAlpha::alpha(view), 1.0);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will present", "presented"}));
    // The presenting screen stays shown under the picker.
    EXPECT_TRUE(host.root.view()->isVisible());
    EXPECT_EQ(host.root.presentedViewController(), picker.data());

    bool dismissed = false;
    host.root.dismiss(true, [&] { dismissed = true; });
    clock.advance(std::chrono::milliseconds(half));
    EXPECT_NEAR(ViewAlpha::alpha(view), 1.0 - test::easeOut(half / double(totalMs)), 0.01);
    EXPECT_LT(ViewAlpha::alpha(view), 0.5);  // ease-out: fast start
    EXPECT_FALSE(dismissed);
    clock.advance(std::chrono::milliseconds(totalMs - half));
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"will present", "presented",
                                                          "will dismiss", "dismissed"}));
    EXPECT_EQ(host.root.presentedViewController(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
    clock.runPosted();
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(AlphaTransition, FadesInWithEaseInAndOutWithEaseOverTheDuration) {
    fadeInAndOut(0.25, false);
    fadeInAndOut(0.6, true);  // one changed duration changes both
}

TEST(AlphaTransition, TransitioningHandsOutANewFadeOfEachStyle) {
    ManualClock clock;
    AlphaTransitioning transitioning(clock);
    transitioning.duration = 0.4;
    auto delegate = std::make_shared<RecordingTransitionDelegate>();
    transitioning.delegate = delegate;
    auto in = std::dynamic_pointer_cast<AlphaTransition>(
        transitioning.animationControllerForPresented(nullptr, nullptr, nullptr));
    auto out = std::dynamic_pointer_cast<AlphaTransition>(
        transitioning.animationControllerForDismissed(nullptr));
    ASSERT_TRUE(in && out);
    EXPECT_NE(in, std::dynamic_pointer_cast<AlphaTransition>(
                      transitioning.animationControllerForDismissed(nullptr)));
    EXPECT_EQ(in->style, AlphaTransition::Style::presentation);
    EXPECT_EQ(out->style, AlphaTransition::Style::dismissal);
    for (const auto& t : {in, out}) {
        EXPECT_DOUBLE_EQ(t->transitionDuration(nullptr), 0.4);
        EXPECT_EQ(t->delegate, delegate);
    }
}

TEST(AlphaTransition, UnanimatedPresentationShowsThePickerAtOnce) {
    ManualClock clock;
    test::PresentingWindow host;
    auto* picker = new PikoraTimePickerViewController(clock);
    bool presented = false;
    host.root.present(picker, false, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_DOUBLE_EQ(ViewAlpha::alpha(picker->view()), 1.0);
    EXPECT_TRUE(picker->view()->isVisible());
    host.root.dismiss(false);
}

}  // namespace
}  // namespace vellaro
