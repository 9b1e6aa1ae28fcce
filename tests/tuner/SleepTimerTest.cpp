#include "support/Eventually.h"
#include "MainScreenRig.h"

#include "../catalogue/StoreFixture.h"

#include "alarm/SelectRadioViewController.h"
#include "alarm/SleepManager.h"
#include "catalogue/CoreDataShared.h"
#include "catalogue/RadioWidgetEntityObject.h"
#include "platform/haptics/HapticFeedback.h"
#include "platform/media/MediaPlayer.h"
#include "platform/store/ManagedObject.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Toast.h"
#include "tuner/RadioMainViewController_iPad.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using test::MainScreenRig;
using test::stationRecord;

TEST(SleepFade, VolumeFollowsTheThreeStages) {
    struct Row {
        int total;
        double left;
        double volume;
    };
    const Row rows[] = {
        {1800, 1800, 1.0},  {1800, 1200, 0.6667}, {1800, 900, 0.5}, {1800, 600, 0.2333},
        {1800, 450, 0.1},   {1800, 225, 0.05},    {1800, 45, 0.01}, {1800, 30, 0.002},
        {1800, 0.5, 0.002}, {1800, 0, 0},         {300, 150, 0.5},  {300, 75, 0.1},
        {300, 7.4, 0.002},  {301, 150, 0.5},      {1, 0.5, 1.0},    {3, 0.5, 0.3},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(RadioMainViewControllerBase::sleepVolume(row.total, row.left), row.volume, 5e-4)
            << row.total << " s with " << row.left << " s left";
    }
}

TEST(SleepFade, TimeLeftTexts) {
    const std::pair<int, QString> rows[] = {
        {45, "45"},
        {0, "0"},
        {-30, "-30"},
        {59, "59"},
        {60, "1 MIN 0s"},
        {125, "2 MIN 5s"},
        {299, "4 MIN 59s"},
        {3599, "59 MIN 59s"},
        {3600, "1 HOUR 0 MIN"},
        {3725, "1 HOUR 2 MIN"},
        {7260, "2 HOURS 1 MIN"},
        {-125, "2 MIN 5s"},
    };
    for (const auto& [seconds, text] : rows) {
        EXPECT_EQ(RadioMainViewControllerBase::sleepTimeText(seconds), text) << seconds;
    }
}

// The phone screen playing a loopback station, its sleep timer on a manual clock, a widget
// record in a store of its own.
struct SleepFixture : ::testing::Test {
    test::TempFolder storeHome;
    test::CountingWidgetCenter widgets;
    ResourceBundle resources{QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR)};
    std::unique_ptr<CoreDataShared> store;
    MainScreenRig rig;
    ManualClock clock;
    SleepManager sleep{clock};

    void SetUp() override {
        store = std::make_unique<CoreDataShared>(
            SharedContainer(storeHome.path(), QStringLiteral("vellaro-shared")), resources, widgets,
            [](const StoreError&) {});
        CoreDataShared::setShared(store.get());
        CoreDataShared::insertWidgetState(RadioWidgetEntityObject());
        const QString url = rig.server.url(QStringLiteral("/a?kbps=64")).toString();
        rig.writeStations({stationRecord("Alpha FM", "FM", 88.3, url, "a"),
                           stationRecord("Gamma FM", "FM", 90.1, url, "c")});
        rig.defaults.defaults().setObject(QStringLiteral("IS_AUTOPLAY"), true);
        rig.start();
        rig.screen->setSleepManager(sleep);
        ASSERT_TRUE(connects());
    }
    void TearDown() override {
        sleep.delegate = nullptr;
        CoreDataShared::setShared(nullptr);
    }
    QVariant widget(const char* field) const {
        return CoreDataShared::fetchWidgetStates().value(0)->value(QString::fromLatin1(field));
    }

    bool connects() {
        return QTest::qWaitFor(
            [&] {
                return rig.player->isPlaying() &&
                       rig.player->state() == PlayerManagerState::loadingFinished &&
                       rig.player->player() != nullptr;
            },
            15000);
    }
    float playerVolume() const { return rig.player->player()->volume(); }
    QString sleepLabel() const { return rig.screen->sleepUnderButton_Label->text(); }

    // Taps the sleep button, goes back from the picker at once and waits for the countdown.
    SelectRadioViewController* openPicker() {
        QTest::mouseClick(rig.screen->sleepButton, Qt::LeftButton);
        return qobject_cast<SelectRadioViewController*>(rig.screen->presentedViewController());
    }
    void pickFirstLength() {
        SelectRadioViewController* picker = openPicker();
        ASSERT_NE(picker, nullptr);
        QTest::mouseClick(picker->backButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sleep.isCounting(); }, 5000));
        ASSERT_EVENTUALLY_EQ(rig.screen->presentedViewController(), nullptr);
    }
};

TEST_F(SleepFixture, AFiveMinuteTimerFadesAndPausesAtTheEnd) {
    ASSERT_NO_FATAL_FAILURE(pickFirstLength());
    EXPECT_EQ(rig.screen->sleepTotalTime, 300);
    EXPECT_TRUE(rig.screen->isSleep);
    EXPECT_TRUE(sleep.isOn);
    EXPECT_EQ(sleepLabel(), QStringLiteral("5 MIN 0s"));
    EXPECT_FALSE(rig.screen->volumeSleepView->isHidden());
    EXPECT_EQ(rig.screen->sleepButton_Image->imageName(), QStringLiteral("bgButton_Sleep_On"));
    EXPECT_EQ(rig.screen->sleepButton->imageName(), QStringLiteral("buttonActionImage_Sleep_On"));
    EXPECT_FLOAT_EQ(playerVolume(), 1.0f);
    EXPECT_TRUE(widget("is_active_sleep").toBool());
    EXPECT_TRUE(widget("is_radio_playing").toBool());
    EXPECT_EQ(widget("radio_name").toString(), QStringLiteral("Alpha FM"));
    const int reloads = widgets.reloads;

    clock.advance(1000ms);
    EXPECT_GT(widgets.reloads, reloads);
    EXPECT_EQ(sleepLabel(), QStringLiteral("4 MIN 59s"));
    struct Step {
        std::chrono::milliseconds at;  // from the start
        double volume;
    };
    // 150 s, 75 s and 7.4 s left.
    const Step steps[] = {{150000ms, 0.5}, {225000ms, 0.1}, {292600ms, 0.002}};
    std::chrono::milliseconds done = 1000ms;
    for (const Step& step : steps) {
        clock.stall(step.at - done);
        done = step.at;
        EXPECT_NEAR(playerVolume(), step.volume, 1e-3) << step.at.count();
        EXPECT_NEAR(rig.screen->progressVolumeSleep->value() / 1000.0, step.volume, 1e-3);
        EXPECT_TRUE(rig.player->isPlaying());
    }
    EXPECT_EQ(sleepLabel(), QStringLiteral("8"));

    clock.stall(8000ms);
    EXPECT_FALSE(sleep.isCounting());
    EXPECT_FALSE(sleep.isOn);
    EXPECT_FALSE(rig.screen->isSleep);
    EXPECT_EQ(rig.player->playbackState(), PlayerPlaybackState::paused);
    EXPECT_FLOAT_EQ(playerVolume(), 0.0f);
    EXPECT_EQ(rig.screen->currentRadioPlaying, nullptr);
    EXPECT_EQ(sleepLabel(), QStringLiteral("SLEEP"));
    EXPECT_TRUE(rig.screen->volumeSleepView->isHidden());
    EXPECT_EQ(rig.screen->sleepButton_Image->imageName(), QStringLiteral("bgButton_Sleep_Off"));
    EXPECT_FALSE(widget("is_active_sleep").toBool());
    EXPECT_FALSE(widget("is_radio_playing").toBool());
    EXPECT_EQ(widget("current_volume").toDouble(), 0.0);

    // Played again (media keys, the watch): heard in full, not at the fade's 0.
    rig.player->play();
    EXPECT_TRUE(rig.player->isPlaying());
    EXPECT_FLOAT_EQ(playerVolume(), 1.0f);
    EXPECT_DOUBLE_EQ(rig.screen->volumeSliderValue, 1.0);
}

TEST_F(SleepFixture, AStationTunedAfterTheEndPlaysInFull) {
    ASSERT_NO_FATAL_FAILURE(pickFirstLength());
    clock.stall(301000ms);
    ASSERT_EQ(rig.player->playbackState(), PlayerPlaybackState::paused);
    ASSERT_TRUE(rig.dragToRow(96));  // Gamma FM
    ASSERT_TRUE(connects());
    EXPECT_FLOAT_EQ(playerVolume(), 1.0f);
}

TEST_F(SleepFixture, StopDuringTheFadeKeepsPlayingInFull) {
    ASSERT_NO_FATAL_FAILURE(pickFirstLength());
    clock.stall(200000ms);
    ASSERT_LT(playerVolume(), 0.5f);

    // A second tap asks first; cancel keeps the timer.
    QTest::mouseClick(rig.screen->sleepButton, Qt::LeftButton);
    EXPECT_EQ(rig.screen->presentedViewController(), nullptr);
    ASSERT_TRUE(rig.screen->sleepStopBGView->isVisible());
    auto* cancel =
        rig.screen->sleepStopBGView->findChild<Button*>(QStringLiteral("cancelStopSleepButton"));
    auto* stop = rig.screen->sleepStopBGView->findChild<Button*>(QStringLiteral("stopSleepButton"));
    ASSERT_TRUE(cancel && stop);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(rig.screen->sleepStopBGView->isVisible());
    EXPECT_TRUE(sleep.isCounting());

    QTest::mouseClick(rig.screen->sleepButton, Qt::LeftButton);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(rig.screen->sleepStopBGView->isVisible());
    EXPECT_FALSE(sleep.isCounting());
    EXPECT_FALSE(rig.screen->isSleep);
    EXPECT_FLOAT_EQ(playerVolume(), 1.0f);
    EXPECT_TRUE(rig.player->isPlaying());
    EXPECT_NE(rig.screen->currentRadioPlaying, nullptr);
    EXPECT_EQ(sleepLabel(), QStringLiteral("SLEEP"));
    EXPECT_TRUE(rig.screen->volumeSleepView->isHidden());
    EXPECT_EQ(rig.screen->sleepButton->imageName(), QStringLiteral("buttonActionImage_Sleep_Off"));

    // With no timer the button opens the picker again.
    SelectRadioViewController* picker = openPicker();
    EXPECT_NE(picker, nullptr);
}

TEST_F(SleepFixture, ANewLengthRestartsTheFadeFromFullVolume) {
    ASSERT_NO_FATAL_FAILURE(pickFirstLength());
    clock.stall(100000ms);
    ASSERT_NEAR(playerVolume(), 0.6667, 1e-3);
    // A length handed back while the timer runs (the picker opened before it started).
    auto* picker = new SelectRadioViewController(*rig.data, clock);
    picker->delegate = rig.screen.get();
    rig.screen->present(picker, false);
    picker->indexPathSelected = IndexPath{11, 0};  // 60 minutes
    ASSERT_EQ(rig.screen->presentedViewController(), picker);
    picker->handBack();
    ASSERT_EVENTUALLY_EQ(rig.screen->presentedViewController(), nullptr);
    ASSERT_EVENTUALLY_EQ(rig.screen->sleepTotalTime, 3600);
    EXPECT_TRUE(sleep.isCounting());
    EXPECT_TRUE(rig.screen->isSleep);
    EXPECT_FLOAT_EQ(playerVolume(), 1.0f);
    EXPECT_EQ(sleepLabel(), QStringLiteral("1 HOUR 0 MIN"));
    clock.stall(1800000ms);
    EXPECT_NEAR(playerVolume(), 0.5, 1e-3);
}

TEST_F(SleepFixture, WithNothingPlayingTheButtonOnlyShowsTheToast) {
    rig.screen->currentRadioPlaying = nullptr;
    HapticFeedback::shared().clearRecent();
    QTest::mouseClick(rig.screen->sleepButton, Qt::LeftButton);
    QTest::mouseClick(rig.screen->sleepButton, Qt::LeftButton);
    EXPECT_EQ(rig.screen->presentedViewController(), nullptr);
    EXPECT_EQ(Toast::messages(rig.screen->view()),
              QStringList{QStringLiteral(
                  "The SLEEP timer function is available when the radio station is operating")});
    EXPECT_EQ(HapticFeedback::shared().recentIntensities(), (std::vector<double>{0.5, 0.5}));
    EXPECT_FALSE(sleep.isCounting());
}

TEST_F(SleepFixture, ALengthPickedAfterThePlayingStationWentStartsNothing) {
    SelectRadioViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    rig.screen->currentRadioPlaying = nullptr;
    QTest::mouseClick(picker->backButton, Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(rig.screen->presentedViewController(), nullptr);
    ASSERT_EVENTUALLY_EQ(rig.screen->sleepTotalTime, 300);
    QTest::qWait(50);
    EXPECT_FALSE(sleep.isCounting());
    EXPECT_FALSE(rig.screen->isSleep);
}

TEST(TabletSleepLook, ActionImagesGoToTheIconViews) {
    MainScreenRig rig;
    rig.writeStations({stationRecord("Alpha FM", "FM", 88.3, "http://127.0.0.1:9/a", "a")});
    RadioMainViewController_iPad tablet(*rig.data, *rig.manager, rig.defaults.defaults());
    Window window;
    window.resize(1024, 740);
    window.setRootViewController(&tablet);
    window.makeKeyAndVisible();
    for (const bool on : {true, false}) {
        tablet.isSleep = on;
        tablet.isAlarm = on;
        tablet.updateSleepAlarmButtons();
        const QString state = on ? QStringLiteral("On") : QStringLiteral("Off");
        EXPECT_EQ(tablet.sleepIconImageView->imageName(), "buttonActionImage_Sleep_" + state);
        EXPECT_EQ(tablet.alarmIconImageView->imageName(), "buttonActionImage_Alarm_" + state);
        EXPECT_EQ(tablet.sleepButton_Image->imageName(), "bgButton_Sleep_" + state);
        EXPECT_EQ(tablet.alarmButton_Image->imageName(), "bgButton_Alarm_" + state);
        EXPECT_EQ(tablet.volumeSleepView->isHidden(), !on);
        EXPECT_EQ(tablet.alarmUnderButton_Label->text(), QStringLiteral("ALARM"));
        EXPECT_EQ(tablet.sleepUnderButton_Label->text(), QStringLiteral("SLEEP"));
    }
    window.setRootViewController(nullptr);
}

}  // namespace
}  // namespace vellaro
