#include "app/LaunchScreenViewController.h"

#include "components/morphing/ZKMorphingLabel.h"
#include "platform/animation/ViewAlpha.h"
#include "platform/display/ManualFrameTimerSource.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

class LaunchScreenTest : public ::testing::Test {
protected:
    ManualClock clock;
    ManualFrameTimerSource frames;
    ViewController phoneMain;
    ViewController tabletMain;
    std::vector<MainScreenKind> asked;
    Window window;
    QPointer<LaunchScreenViewController> launch;

    void SetUp() override {
        Clock::setShared(&clock);
        FrameTimerSource::setShared(&frames);
        window.resize(390, 844);
        window.makeKeyAndVisible();
        launch = new LaunchScreenViewController(
            [this](MainScreenKind kind) -> ViewController* {
                asked.push_back(kind);
                return kind == MainScreenKind::tablet ? &tabletMain : &phoneMain;
            },
            clock);
        window.setRootViewController(launch);  // loads the view: the sequence starts at 0
    }

    void TearDown() override {
        window.setRootViewController(nullptr);
        delete launch.data();
        Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::phone);
        FrameTimerSource::setShared(nullptr);
        Clock::setShared(nullptr);
    }

    // Moves the manual clock to an absolute time since the screen loaded.
    void at(std::chrono::milliseconds t) {
        clock.advance(t - std::chrono::milliseconds(clock.monotonicMs()));
    }
    double alpha(ImageView* v) const { return ViewAlpha::alpha(v); }
    static double turned(ImageView* v) { return v->rotation(); }
};

TEST_F(LaunchScreenTest, TimelineOfTheEntrancesSpinsTitlesAndSwap) {
    ImageView* image1 = launch->launchScreenImage_1;
    ImageView* image2 = launch->launchScreenImage_2;
    ImageView* image3 = launch->launchScreenImage_3;
    const QRect frame1(110, 90, 140, 140);
    const QRect frame2(40, 20, 280, 280);

    // 0 s: image 1 starts small and transparent; the rings are hidden, the titles empty.
    EXPECT_DOUBLE_EQ(alpha(image1), 0.0);
    EXPECT_EQ(image1->geometry().size(), QSize(28, 28));
    EXPECT_EQ(image1->geometry().center(), frame1.center());
    EXPECT_DOUBLE_EQ(alpha(image2), 0.0);
    EXPECT_DOUBLE_EQ(alpha(image3), 0.0);
    EXPECT_EQ(launch->appNameLabel->text(), "");
    EXPECT_EQ(launch->appNameLabel->morphingEffect(), ZKMorphingEffect::fall);
    EXPECT_EQ(launch->appDetailNameLabel->morphingEffect(), ZKMorphingEffect::fall);

    at(250ms);
    EXPECT_GT(alpha(image1), 0.2);
    EXPECT_LT(alpha(image1), 1.0);
    EXPECT_GT(image1->width(), 28);
    EXPECT_LT(image1->width(), 140);
    EXPECT_DOUBLE_EQ(alpha(image2), 0.0);

    at(499ms);
    EXPECT_LT(alpha(image1), 1.0);
    EXPECT_DOUBLE_EQ(alpha(image2), 0.0);
    at(500ms);  // image 1 in place; the rings begin at 90 %
    EXPECT_DOUBLE_EQ(alpha(image1), 1.0);
    EXPECT_EQ(image1->geometry(), frame1);
    EXPECT_EQ(image2->geometry().size(), QSize(252, 252));

    at(540ms);  // the third image starts 0.05 s after the second
    EXPECT_GT(alpha(image2), 0.0);
    EXPECT_DOUBLE_EQ(alpha(image3), 0.0);
    at(600ms);
    EXPECT_GT(alpha(image3), 0.0);

    at(849ms);
    EXPECT_LT(alpha(image3), 1.0);
    EXPECT_DOUBLE_EQ(turned(image2), 0.0);
    at(850ms);  // both rings in; the spins start
    EXPECT_DOUBLE_EQ(alpha(image2), 1.0);
    EXPECT_DOUBLE_EQ(alpha(image3), 1.0);
    EXPECT_EQ(image2->geometry(), frame2);

    at(1000ms);
    EXPECT_GT(turned(image2), 0.5);
    EXPECT_DOUBLE_EQ(turned(image3), 0.0);  // image 3 begins 0.23 s later
    at(1100ms);
    EXPECT_GT(turned(image3), 0.0);
    EXPECT_LT(turned(image3), turned(image2));

    at(1849ms);
    EXPECT_EQ(launch->appNameLabel->text(), "");
    at(1850ms);  // titles 1.0 s after the spins began; image 2 has finished its turn
    EXPECT_EQ(launch->appNameLabel->text(), "VELLARO");
    EXPECT_EQ(launch->appDetailNameLabel->text(), "Worldwide Radio with FM, AM, and DAB+");
    EXPECT_NEAR(std::fmod(turned(image2), 2 * std::numbers::pi), 0.0, 1e-9);
    EXPECT_GT(turned(image3), 4.0);

    at(2080ms);  // image 3 ends its turn in the starting orientation too
    EXPECT_NEAR(turned(image3), 2 * std::numbers::pi, 1e-9);

    at(2649ms);
    EXPECT_EQ(window.rootViewController(), launch.data());
    EXPECT_TRUE(asked.empty());
    at(2650ms);
    EXPECT_EQ(window.rootViewController(), &phoneMain);
    EXPECT_EQ(asked, std::vector<MainScreenKind>{MainScreenKind::phone});
    EXPECT_TRUE(window.isKeyWindow());
    // Nobody owns the launch screen: it goes once it has handed over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(launch.isNull());
}

TEST_F(LaunchScreenTest, TabletIdiomSwapsToTheTabletScreen) {
    Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::pad);
    at(2650ms);
    EXPECT_EQ(window.rootViewController(), &tabletMain);
    EXPECT_EQ(asked, std::vector<MainScreenKind>{MainScreenKind::tablet});
}

TEST_F(LaunchScreenTest, StartingOverRunsASecondSequenceThatAlsoSwaps) {
    at(1000ms);
    launch->startOverTapped();  // second sequence: swap at 3.65 s
    EXPECT_EQ(launch->appNameLabel->text(), "");
    at(2650ms);
    EXPECT_EQ(window.rootViewController(), &phoneMain);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(launch.isNull());  // its second sequence still runs

    window.setRootViewController(launch);  // something else took the root meanwhile
    at(3649ms);
    EXPECT_EQ(window.rootViewController(), launch.data());
    at(3650ms);
    EXPECT_EQ(window.rootViewController(), &phoneMain);
    EXPECT_EQ(asked.size(), 2u);
}

// Starting over while an image is still zooming in: every image still ends in its own frame.
TEST(LaunchScreenStartOver, ImagesEndInTheirOwnFramesWhenStartedOverMidZoom) {
    const QRect frame1(110, 90, 140, 140);
    const QRect frame2(40, 20, 280, 280);
    const QRect frame3(75, 55, 210, 210);
    for (const auto restart : {250ms, 700ms, 1000ms}) {
        SCOPED_TRACE(restart.count());
        ManualClock clock;
        ManualFrameTimerSource frames;
        Clock::setShared(&clock);
        FrameTimerSource::setShared(&frames);
        ViewController main;
        Window window;
        window.resize(390, 844);
        window.makeKeyAndVisible();
        QPointer<LaunchScreenViewController> launch = new LaunchScreenViewController(
            [&main](MainScreenKind) -> ViewController* { return &main; }, clock);
        window.setRootViewController(launch);
        clock.advance(restart);
        launch->startOverTapped();
        clock.advance(3000ms);
        EXPECT_EQ(window.rootViewController(), &main);
        EXPECT_EQ(launch->launchScreenImage_1->geometry(), frame1);
        EXPECT_EQ(launch->launchScreenImage_2->geometry(), frame2);
        EXPECT_EQ(launch->launchScreenImage_3->geometry(), frame3);
        EXPECT_DOUBLE_EQ(ViewAlpha::alpha(launch->launchScreenImage_1), 1.0);
        EXPECT_DOUBLE_EQ(ViewAlpha::alpha(launch->launchScreenImage_3), 1.0);
        window.setRootViewController(nullptr);
        delete launch.data();
        FrameTimerSource::setShared(nullptr);
        Clock::setShared(nullptr);
    }
}

TEST_F(LaunchScreenTest, WithoutAKeyWindowTheLaunchScreenStays) {
    Window other;
    other.makeKeyAndVisible();
    Application::shared().setKeyWindow(nullptr);
    at(2650ms);
    EXPECT_EQ(window.rootViewController(), launch.data());
    EXPECT_EQ(asked.size(), 1u);
    at(5000ms);
    EXPECT_EQ(window.rootViewController(), launch.data());
}

}  // namespace
}  // namespace vellaro
