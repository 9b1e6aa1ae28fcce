#include "alarm/ActiveAlarmViewController.h"

#include "AlarmRecords.h"
#include "alarm/AlarmTimerManager.h"
#include "platform/media/MediaOutput.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/outputvolume/InProcessOutputVolume.h"
#include "platform/reachability/FakeReachability.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "playback/Player.h"
#include "playback/PlayerManager.h"
#include "support/StreamServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

MediaOutput silentOutput() {
    MediaOutput output;
    output.audioSink = QStringLiteral("fakesink sync=true");
    return output;
}

// The alarm countdown on a manual clock with a real player against the loopback stream
// server, and the wake-up screen registered with it, over a phone-sized window.
class WakeUpScreenTest : public ::testing::Test {
protected:
    WakeUpScreenTest() {
        defaults.defaults().setObject(AlarmTimerManager::kAlarmVolumeIncreaseKey, false);
        window.resize(390, 844);
        window.setRootViewController(&root);
        window.makeKeyAndVisible();
        over = new ViewController();
        root.present(over, false);
        reloadToken = center.addObserver(AlarmTimerManager::kReloadAlarmNotification, nullptr,
                                         [this](const Notification&) { ++reloads; });
    }
    ~WakeUpScreenTest() override {
        center.removeObserver(reloadToken);
        player.pause();
        window.setRootViewController(nullptr);
    }

    // Arms an alarm of the station and lets it fire.
    void fire(const QString& name, const QDateTime& at) {
        const RadioObjectPtr station = test::AlarmRecords::station(
            name, server.url(QStringLiteral("/%1?kbps=64").arg(name)).toString(), name);
        screen->setAlarmDate(at);
        screen->setAlarmName(name);
        alarm.startAlarm(records.alarm(station, at), 1);
        clock.advance(1s);
    }

    test::ScopedDefaults defaults;
    test::AlarmRecords records;
    test::StreamServer server{std::chrono::seconds(120)};
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(6, 29, 59))};
    NotificationCenter center;
    Player player{silentOutput(), std::make_shared<FakeReachability>(reachability::kReachable),
                  center};
    PlayerManager playerManager{player};
    InProcessOutputVolume volume;
    AlarmTimerManager alarm{clock, defaults.defaults(), playerManager, volume, center};
    ViewController root;
    Window window;
    ViewController* over = nullptr;
    ActiveAlarmViewController* screen = new ActiveAlarmViewController(alarm, clock.now(), &window);
    NotificationCenter::Token reloadToken{};
    int reloads = 0;
};

TEST_F(WakeUpScreenTest, ItIsTheCountdownsWakeUpScreenWhileItLives) {
    EXPECT_EQ(alarm.wakeUpScreen(), screen);
    EXPECT_FALSE(screen->isActiving());
    EXPECT_EQ(screen->alarmDate(), clock.now());
    EXPECT_EQ(screen->alarmName(), QString());
    EXPECT_FALSE(screen->isViewLoaded());
    delete screen;
    EXPECT_EQ(alarm.wakeUpScreen(), nullptr);
}

TEST_F(WakeUpScreenTest, TheFiringShowsTimeAndStationAndStopEndsTheAlarmWhileTheRadioPlays) {
    fire(QStringLiteral("Alpha FM"), QDateTime(QDate(2026, 3, 10), QTime(6, 30)));
    ASSERT_EQ(over->presentedViewController(), screen);
    EXPECT_EQ(screen->modalPresentationStyle(), ModalPresentationStyle::fullScreen);
    EXPECT_TRUE(screen->isActiving());
    EXPECT_EQ(screen->alarmTimeLabel->text(), QStringLiteral("06:30"));
    EXPECT_EQ(screen->alarmTitleLabel->text(),
              QStringLiteral("WAKE UP NOW\n\nPLAYING RADIO:\nAlpha FM"));
    EXPECT_TRUE(screen->view()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 15000));

    // A second firing while it shows plays the new station and presents nothing more.
    fire(QStringLiteral("Beta"), QDateTime(QDate(2026, 3, 10), QTime(6, 31)));
    EXPECT_EQ(over->presentedViewController(), screen);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(Application::topMostViewController(&root), screen);
    EXPECT_EQ(screen->alarmTitleLabel->text(), QStringLiteral("WAKE UP NOW\n\nPLAYING RADIO:\nBeta"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 15000));

    QTest::mouseClick(screen->stopButton, Qt::LeftButton);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(alarm.alarmManagerObject, nullptr);
    EXPECT_EQ(alarm.alarmRadioObject, nullptr);
    EXPECT_EQ(over->presentedViewController(), nullptr);
    EXPECT_FALSE(screen->isActiving());
    // Kept by its parent, not released by the dismissal.
    EXPECT_EQ(alarm.wakeUpScreen(), screen);
    // The station plays on.
    QTest::qWait(300);
    ASSERT_NE(playerManager.station(), nullptr);
    EXPECT_EQ(playerManager.station()->name, QStringLiteral("Beta"));
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(WakeUpScreenTest, EveryPresentationShowsTheAlarmArmedLast) {
    fire(QStringLiteral("Alpha FM"), QDateTime(QDate(2026, 3, 10), QTime(6, 30)));
    ASSERT_TRUE(screen->isActiving());
    screen->stopTapped();
    ASSERT_FALSE(screen->isActiving());

    // Armed again while off screen, for another time and station, in the afternoon.
    fire(QStringLiteral("Gamma"), QDateTime(QDate(2026, 3, 10), QTime(17, 5)));
    ASSERT_EQ(over->presentedViewController(), screen);
    EXPECT_EQ(screen->alarmTimeLabel->text(), QStringLiteral("17:05"));
    EXPECT_EQ(screen->alarmTitleLabel->text(), QStringLiteral("WAKE UP NOW\n\nPLAYING RADIO:\nGamma"));
    EXPECT_EQ(reloads, 1);
    screen->stopTapped();
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(over->presentedViewController(), nullptr);
}

TEST_F(WakeUpScreenTest, AStationNameIsShownAsItIs) {
    screen->setAlarmName(QStringLiteral("<i>Jazz</i> & Blues"));
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->alarmTitleLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(screen->alarmTitleLabel->text(),
              QStringLiteral("WAKE UP NOW\n\nPLAYING RADIO:\n<i>Jazz</i> & Blues"));
}

TEST(SharedWakeUpScreen, IsTheSharedCountdownsAndOutlivesItsDismissal) {
    ActiveAlarmViewController& screen = ActiveAlarmViewController::shared();
    EXPECT_EQ(&ActiveAlarmViewController::shared(), &screen);
    EXPECT_EQ(AlarmTimerManager::shared().wakeUpScreen(), &screen);
    EXPECT_EQ(screen.parent(), QCoreApplication::instance());

    Window window;
    ViewController root;
    window.resize(390, 844);
    window.setRootViewController(&root);
    window.makeKeyAndVisible();
    QPointer<ActiveAlarmViewController> kept(&screen);
    root.present(&screen, false);
    EXPECT_TRUE(screen.isActiving());
    root.dismiss(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kept.isNull());
    EXPECT_FALSE(screen.isActiving());
    window.setRootViewController(nullptr);
}

}  // namespace
}  // namespace vellaro
