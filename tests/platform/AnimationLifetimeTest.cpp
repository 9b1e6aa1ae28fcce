#include "platform/animation/AnimationOwner.h"
#include "platform/animation/EntranceAnimation.h"
#include "platform/animation/SpinAnimation.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/ImageView.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

qsizetype ownersOf(const QWidget* view) {
    const QObjectList& children = view->children();
    return std::count_if(children.begin(), children.end(),
                         [](QObject* child) { return dynamic_cast<AnimationOwner*>(child); });
}

// Starts an entrance and a spin on two image views of one screen, on a manual clock.
struct RunningAnimations {
    ManualClock clock;
    std::unique_ptr<QWidget> screen = std::make_unique<QWidget>();
    ImageView* first = new ImageView(screen.get());
    ImageView* second = new ImageView(screen.get());
    int entranceCompletions = 0;

    RunningAnimations() {
        first->setGeometry(0, 0, 100, 100);
        second->setGeometry(0, 100, 100, 100);
        EntranceAnimation::Parameters entrance;
        entrance.zoomScale = 0.5;
        entrance.duration = 0.5;
        entrance.interval = 0.1;
        EntranceAnimation::animate({first, second}, entrance, [this] { ++entranceCompletions; },
                                   clock);
        SpinAnimation::Parameters spin;
        spin.toRadians = 3.0;
        spin.duration = 1.0;
        SpinAnimation::spin(second, spin, clock);
    }
};

TEST(AnimationLifetime, FinishedAnimationsLeaveNoTimerAndNoOwnerBehind) {
    RunningAnimations run;
    EXPECT_EQ(run.clock.activeTimerCount(), 4);  // frames and end of each
    EXPECT_EQ(ownersOf(run.first), 1);             // the entrance, by its first view
    EXPECT_EQ(ownersOf(run.second), 1);            // the spin

    run.clock.advance(1100ms);

    EXPECT_EQ(run.entranceCompletions, 1);
    EXPECT_EQ(run.first->geometry(), QRect(0, 0, 100, 100));
    EXPECT_DOUBLE_EQ(run.second->rotation(), 3.0);
    EXPECT_EQ(run.clock.activeTimerCount(), 0);
    EXPECT_EQ(ownersOf(run.first) + ownersOf(run.second), 0);
}

TEST(AnimationLifetime, AnimationsStopWithTheViewsTheyMove) {
    for (const bool wholeScreen : {true, false}) {
        SCOPED_TRACE(wholeScreen ? "the screen goes" : "only the spinning view goes");
        RunningAnimations run;
        run.clock.advance(200ms);
        if (wholeScreen) {
            run.screen.reset();
            EXPECT_EQ(run.clock.activeTimerCount(), 0);
            run.clock.advance(2s);
            EXPECT_EQ(run.entranceCompletions, 0);
        } else {
            delete run.second;
            // The spin is gone; the entrance moves its first view on and ends as usual.
            EXPECT_EQ(run.clock.activeTimerCount(), 2);
            run.clock.advance(2s);
            EXPECT_EQ(run.entranceCompletions, 1);
            EXPECT_EQ(run.first->geometry(), QRect(0, 0, 100, 100));
            EXPECT_EQ(run.clock.activeTimerCount(), 0);
        }
    }
}

}  // namespace
}  // namespace vellaro
