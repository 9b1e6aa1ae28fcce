#include "app/AppDelegate.h"

#include "AppTestSupport.h"
#include "catalogue/DataShared.h"
#include "platform/haptics/HapticFeedback.h"
#include "platform/log/Console.h"
#include "platform/media/MediaOutput.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/reachability/FakeReachability.h"
#include "playback/Player.h"
#include "playback/PlayerManager.h"
#include "support/StreamServer.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace vellaro {
namespace {

using test::RecordingBadge;
using test::RecordingMainScreen;
using test::ScopedBundle;
using test::ScopedDefaults;
using test::ScriptedScheduler;

RadioObjectPtr station(const QString& id, const QString& countrycode, CurrentRadioType band,
                       const QString& url = QStringLiteral("http://127.0.0.1:9/stream")) {
    return RadioObject::init(QStringLiteral("Country"), countrycode, QStringLiteral("Radio ") + id,
                             rawValue(band), band, id, url, 98.1, QStringLiteral("98.1"));
}

MediaOutput silentOutput() {
    MediaOutput output;
    output.audioSink = QStringLiteral("fakesink sync=true");
    return output;
}

class AppDelegateTest : public ::testing::Test {
protected:
    ScopedDefaults defaults;
    ScopedBundle bundle;
    DataShared data{defaults.defaults(), bundle.bundle(), HapticFeedback::shared()};
    NotificationCenter center;
    Player player{silentOutput(), std::make_shared<FakeReachability>(reachability::kReachable),
                  center};
    PlayerManager manager{player};
    RecordingBadge badge;
    RecordingMainScreen phone;
    RecordingMainScreen tablet;
    ScriptedScheduler scheduler;
    int idiom = 0;
    std::vector<MainScreenKind> screensTaken;
    int watchSends = 0;
    std::vector<QString> widgetUpdates;
    bool alarmArmed = false;
    int remoteBegun = 0;
    int watchActivated = 0;

    AppDelegate::Links links() {
        AppDelegate::Links l;
        l.userInterfaceIdiom = [this] { return idiom; };
        l.mainScreen = [this](MainScreenKind kind) -> MainScreenLink* {
            screensTaken.push_back(kind);
            return kind == MainScreenKind::tablet ? &tablet : &phone;
        };
        l.beginReceivingRemoteControlEvents = [this] { ++remoteBegun; };
        l.activateWatchSession = [this] { ++watchActivated; };
        l.sendCurrentPlayingToWatch = [this] { ++watchSends; };
        l.updateWidgetOnTermination = [this](const QString& code) {
            widgetUpdates.push_back(code);
        };
        l.isAlarmCountdownRunning = [this] { return alarmArmed; };
        l.notificationScheduler = &scheduler;
        return l;
    }

    AppDelegate delegate{data, defaults.defaults(), manager, badge, links()};

    UserDefaults& ud() { return defaults.defaults(); }
};

TEST_F(AppDelegateTest, FirstLaunchDefaultsAreWrittenOnceAndUserChoicesSurvive) {
    struct Case {
        const char* name;
        QVariant firstInstall;  // invalid: absent
        QVariant volumeIncrease;
        bool expectedVolumeIncrease;
        bool volumeKeyPresentAfter;
    };
    const Case cases[] = {
        {"fresh install", {}, {}, true, true},
        {"marker false", false, false, true, true},
        {"later launch, switched off", true, false, false, true},
        {"later launch, never written", true, {}, false, false},
        {"later launch, switched on", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ud().setObject(AppDelegate::kFirstInstallKey, c.firstInstall);
        ud().setObject(AppDelegate::kAlarmVolumeIncreaseKey, c.volumeIncrease);
        badge.numbers.clear();
        EXPECT_TRUE(delegate.applicationDidFinishLaunching());
        EXPECT_TRUE(ud().boolForKey(AppDelegate::kFirstInstallKey));
        EXPECT_EQ(ud().boolForKey(AppDelegate::kAlarmVolumeIncreaseKey), c.expectedVolumeIncrease);
        EXPECT_EQ(ud().hasKey(AppDelegate::kAlarmVolumeIncreaseKey), c.volumeKeyPresentAfter);
        EXPECT_EQ(badge.numbers, std::vector<int>{0});
    }
    EXPECT_EQ(remoteBegun, 5);
    EXPECT_EQ(watchActivated, 5);
    EXPECT_EQ(data.toastStyle.cornerRadius, 5.0);
    EXPECT_EQ(data.toastStyle.backgroundColor, QColor(107, 20, 12));
}

TEST_F(AppDelegateTest, NextAndPreviousAlwaysReachTheScreenOfTheIdiom) {
    struct Case {
        int idiom;
        bool withStation;
        RecordingMainScreen* expected;
    };
    const Case cases[] = {{0, false, &phone},
                          {0, true, &phone},
                          {1, false, &tablet},
                          {1, true, &tablet},
                          {2, false, &phone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "idiom " << c.idiom << " station " << c.withStation);
        phone.calls.clear();
        tablet.calls.clear();
        idiom = c.idiom;
        c.expected->playing = c.withStation ? station("a", "US", CurrentRadioType::fm) : nullptr;
        delegate.handleRemoteControl(RemoteEvent::remote(RemoteEvent::nextTrack));
        delegate.handleRemoteControl(RemoteEvent::remote(RemoteEvent::previousTrack));
        EXPECT_EQ(c.expected->calls,
                  (std::vector<QString>{"tuneNextStation", "tunePreviousStation"}));
        RecordingMainScreen* other = c.expected == &phone ? &tablet : &phone;
        EXPECT_TRUE(other->calls.empty());
    }
}

TEST_F(AppDelegateTest, OtherEventsAndSubtypesAreIgnored) {
    phone.playing = station("a", "US", CurrentRadioType::fm);
    delegate.handleRemoteControl(std::nullopt);
    delegate.handleRemoteControl(RemoteEvent{RemoteEvent::touches, RemoteEvent::nextTrack});
    delegate.handleRemoteControl(RemoteEvent{RemoteEvent::motion, RemoteEvent::previousTrack});
    delegate.handleRemoteControl(RemoteEvent{RemoteEvent::remoteControl, 106});
    delegate.handleRemoteControl(RemoteEvent{RemoteEvent::remoteControl, 0});
    EXPECT_TRUE(phone.calls.empty());
    EXPECT_EQ(player.playbackState(), PlayerPlaybackState::stopped);
}

// The transport events against a real stream on loopback.
TEST_F(AppDelegateTest, TransportEventsActOnlyWithAStationAndStopPauses) {
    test::StreamServer server(std::chrono::seconds(60));
    player.setRadioURL(server.url(QStringLiteral("/live.mp3")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 10000));

    // No station on the screen: play, pause, stop and toggle do nothing.
    phone.playing = nullptr;
    for (auto subtype : {RemoteEvent::pause, RemoteEvent::stop, RemoteEvent::togglePlayPause}) {
        delegate.handleRemoteControl(RemoteEvent::remote(subtype));
        EXPECT_EQ(player.playbackState(), PlayerPlaybackState::playing) << subtype;
    }

    phone.playing = station("a", "US", CurrentRadioType::fm);
    struct Step {
        RemoteEvent::Subtype subtype;
        PlayerPlaybackState after;
    };
    const Step steps[] = {
        {RemoteEvent::pause, PlayerPlaybackState::paused},
        {RemoteEvent::play, PlayerPlaybackState::playing},
        {RemoteEvent::stop, PlayerPlaybackState::paused},  // stop pauses, the item stays
        {RemoteEvent::togglePlayPause, PlayerPlaybackState::playing},
        {RemoteEvent::togglePlayPause, PlayerPlaybackState::paused},
    };
    for (const Step& step : steps) {
        delegate.handleRemoteControl(RemoteEvent::remote(step.subtype));
        EXPECT_EQ(player.playbackState(), step.after) << step.subtype;
        EXPECT_NE(player.playerItem(), nullptr) << step.subtype;
    }

    phone.playing = nullptr;
    delegate.handleRemoteControl(RemoteEvent::remote(RemoteEvent::play));
    EXPECT_EQ(player.playbackState(), PlayerPlaybackState::paused);
    player.setRadioURL(std::nullopt);
}

// Before anything has played the player has no address: play and toggle start the tuned
// station as the screen's play button does; pause and stop have nothing to act on.
TEST_F(AppDelegateTest, PlayAndToggleStartATunedStationThatNeverPlayed) {
    struct Case {
        RemoteEvent::Subtype subtype;
        bool withStation;
        std::vector<QString> expected;
    };
    const Case cases[] = {
        {RemoteEvent::play, true, {"playCurrentRadio"}},
        {RemoteEvent::togglePlayPause, true, {"playCurrentRadio"}},
        {RemoteEvent::pause, true, {}},
        {RemoteEvent::stop, true, {}},
        {RemoteEvent::play, false, {}},
        {RemoteEvent::togglePlayPause, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subtype << " station " << c.withStation);
        phone.calls.clear();
        phone.playing = c.withStation ? station("a", "US", CurrentRadioType::fm) : nullptr;
        delegate.handleRemoteControl(RemoteEvent::remote(c.subtype));
        EXPECT_EQ(phone.calls, c.expected);
        EXPECT_FALSE(player.radioURL().has_value());
        EXPECT_EQ(player.playbackState(), PlayerPlaybackState::stopped);
    }
}

TEST_F(AppDelegateTest, WatchPickGuardsAndRefusals) {
    ConsoleCapture console;
    const auto good = station("w", "DE", CurrentRadioType::fm);
    const std::vector<RadioObjectPtr> list{good};
    // Guards: missing list or station, or the wrong flags.
    delegate.playStationFromWatch(std::nullopt, good, 0, false, true);
    delegate.playStationFromWatch(list, nullptr, 0, false, true);
    delegate.playStationFromWatch(list, good, 0, true, true);
    delegate.playStationFromWatch(list, good, 0, false, false);

    struct Refused {
        QString countrycode;
        QString url;
        QString line;
    };
    const Refused refused[] = {
        {"XX", "http://example.org/a", "unknown country code: XX"},
        {"de", "http://example.org/a", "unknown country code: de"},
        {"", "http://example.org/a", "unknown country code: "},
        {"DE", "file:///etc/passwd", "not a web address: file:///etc/passwd"},
        {"DE", "ftp://example.org/a", "not a web address: ftp://example.org/a"},
        {"DE", "javascript:alert(1)", "not a web address: javascript:alert(1)"},
        {"DE", "http://", "not a web address: http://"},
        {"DE", "radio", "not a web address: radio"},
    };
    for (const Refused& r : refused) {
        const auto s = station("r", r.countrycode, CurrentRadioType::fm, r.url);
        delegate.playStationFromWatch(std::vector<RadioObjectPtr>{s}, s, 0, false, true);
        EXPECT_TRUE(console.contains(QStringLiteral("Watch pick refused, ") + r.line))
            << qPrintable(r.line);
    }
    EXPECT_FALSE(ud().hasKey(DataShared::kCurrentCountryCodeKey));
    EXPECT_EQ(data.restoreCurrentPlaying(), nullptr);
    EXPECT_EQ(manager.station(), nullptr);
    EXPECT_FALSE(player.radioURL().has_value());
    EXPECT_TRUE(phone.calls.empty());
    EXPECT_TRUE(screensTaken.empty());
}

TEST_F(AppDelegateTest, WatchPickOfThePlayingStationInTheSameCountryDoesNothing) {
    ud().setObject(DataShared::kCurrentCountryCodeKey, QStringLiteral("DE"));
    phone.showing = true;
    phone.playing = station("same", "DE", CurrentRadioType::fm);
    const auto pick = station("same", "DE", CurrentRadioType::am);
    delegate.playStationFromWatch(std::vector<RadioObjectPtr>{pick}, pick, 0, false, true);
    EXPECT_EQ(data.restoreCurrentPlaying(), nullptr);
    EXPECT_TRUE(phone.calls.empty());
}

TEST_F(AppDelegateTest, WatchPickFromAnotherCountryStoresItAndReloadsTheShownScreen) {
    // No stored country reads as "US"; the same station identity in another country still plays.
    phone.showing = true;
    phone.playing = station("same", "US", CurrentRadioType::fm);
    const auto pick = station("same", "FR", CurrentRadioType::dab);
    delegate.playStationFromWatch(std::vector<RadioObjectPtr>{pick}, pick, 0, false, true);
    EXPECT_EQ(ud().stringForKey(DataShared::kCurrentCountryCodeKey), QStringLiteral("FR"));
    const RadioObjectPtr saved = data.restoreCurrentPlaying();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->radioID, "same");
    EXPECT_EQ(phone.modeType, CurrentRadioType::dab);
    EXPECT_EQ(phone.calls, (std::vector<QString>{"setCurrentModeType", "reloadStationList"}));
    EXPECT_EQ(manager.station(), nullptr);  // the screen plays it
}

TEST_F(AppDelegateTest, WatchPickBeforeTheScreenAppearedStartsTheStreamDirectly) {
    test::StreamServer server(std::chrono::seconds(60));
    ud().setObject(DataShared::kCurrentCountryCodeKey, QStringLiteral("GB"));
    const QString url = server.url(QStringLiteral("/watch.mp3")).toString();
    const auto pick = station("w1", "GB", CurrentRadioType::am, url);
    tablet.playing = station("other", "GB", CurrentRadioType::am);
    idiom = 2;  // any idiom but the phone's takes the tablet screen
    delegate.playStationFromWatch(std::vector<RadioObjectPtr>{pick}, pick, 7, false, true);
    EXPECT_EQ(screensTaken, std::vector<MainScreenKind>{MainScreenKind::tablet});
    EXPECT_TRUE(tablet.calls.empty());
    EXPECT_EQ(manager.station(), pick);
    EXPECT_EQ(player.radioURL(), QUrl(url));
    EXPECT_EQ(data.restoreCurrentPlaying()->radioID, "w1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 10000));
    player.setRadioURL(std::nullopt);
}

TEST_F(AppDelegateTest, TerminationWithoutAlarmClearsTheStationAndUpdatesWatchAndWidget) {
    ConsoleCapture console;
    ud().setObject(DataShared::kCurrentCountryCodeKey, QStringLiteral("IT"));
    manager.setStation(station("p", "IT", CurrentRadioType::fm));
    QElapsedTimer elapsed;
    elapsed.start();
    delegate.applicationWillTerminate();
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_EQ(console.lines().value(0), "applicationWillTerminate");
    EXPECT_EQ(manager.station(), nullptr);
    EXPECT_EQ(watchSends, 1);
    EXPECT_EQ(widgetUpdates, std::vector<QString>{"IT"});
    EXPECT_TRUE(scheduler.requests.empty());
    EXPECT_TRUE(badge.numbers.empty());

    // Quit after SIGTERM runs it only once.
    delegate.applicationWillTerminate();
    EXPECT_EQ(watchSends, 1);
    EXPECT_EQ(console.lines().count("applicationWillTerminate"), 1);
}

// A stored country that is not an upper-case two-letter code reads as "US", as in the
// catalogue: the widget gets "US" at termination, and a watch pick of the playing US station
// is the same station in the same country.
TEST_F(AppDelegateTest, MalformedStoredCountriesReadAsUS) {
    for (const QString& stored : {QStringLiteral("us"), QStringLiteral("../US"), QString()}) {
        SCOPED_TRACE(stored.toStdString());
        AppDelegate app(data, ud(), manager, badge, links());
        ud().setObject(DataShared::kCurrentCountryCodeKey, stored);

        phone.calls.clear();
        phone.showing = true;
        phone.playing = station("same", "US", CurrentRadioType::fm);
        const auto pick = station("same", "US", CurrentRadioType::fm);
        app.playStationFromWatch(std::vector<RadioObjectPtr>{pick}, pick, 0, false, true);
        EXPECT_TRUE(phone.calls.empty());
        EXPECT_EQ(data.restoreCurrentPlaying(), nullptr);
        EXPECT_EQ(ud().stringForKey(DataShared::kCurrentCountryCodeKey), stored);

        widgetUpdates.clear();
        app.applicationWillTerminate();
        EXPECT_EQ(widgetUpdates, std::vector<QString>{"US"});
    }
}

TEST_F(AppDelegateTest, TerminationWithAnArmedAlarmWarnsAndWaitsForTheAdd) {
    ConsoleCapture console;
    alarmArmed = true;
    std::thread worker;
    scheduler.answer = [&worker](std::function<void(bool)> done) {
        worker = std::thread([done = std::move(done)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            done(true);
        });
    };
    QElapsedTimer elapsed;
    elapsed.start();
    delegate.applicationWillTerminate();
    const qint64 waited = elapsed.elapsed();
    worker.join();
    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, 2500);
    EXPECT_EQ(widgetUpdates, std::vector<QString>{"US"});
    EXPECT_EQ(badge.numbers, std::vector<int>{1});
    ASSERT_EQ(scheduler.requests.size(), 1u);
    const auto& request = scheduler.requests[0];
    EXPECT_EQ(request.identifier, "donotcloseappnotification");
    EXPECT_DOUBLE_EQ(request.interval, 0.5);
    EXPECT_FALSE(request.isRepeat);
    EXPECT_EQ(request.content.title, "Warning, The Vellaro app has been closed");
    EXPECT_FALSE(request.content.subtitle.has_value());
    EXPECT_EQ(request.content.body,
              "The Vellaro app has been closed. The alarm may not be able to play the radio "
              "station you selected. Please reopen the app, you can minimize the app to the "
              "background.");
    EXPECT_EQ(request.content.userInfo, (QVariantMap{{QString(), QString()}}));
    EXPECT_EQ(request.content.criticalSoundName, "bell");
    EXPECT_FLOAT_EQ(request.content.criticalSoundVolume, 1.0f);
    EXPECT_TRUE(console.lines().contains("isSuccess"));
}

TEST_F(AppDelegateTest, TerminationWarningOutcomes) {
    struct Case {
        const char* name;
        bool accept;
        int answer;  // -1 never answers, 0 error, 1 success
        QStringList expectedLines;
        qint64 minMs;
        qint64 maxMs;
    };
    const Case cases[] = {
        {"refused by the scheduler", false, 1, {"applicationWillTerminate"}, 0, 500},
        {"error from the platform", true, 0, {"applicationWillTerminate", "NOT isSuccess"}, 0, 500},
        {"add never completes", true, -1, {"applicationWillTerminate"}, 2900, 4500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        ScriptedScheduler own;
        own.accept = c.accept;
        own.answer = [&c](std::function<void(bool)> done) {
            if (c.answer >= 0) {
                done(c.answer == 1);
            }
        };
        AppDelegate::Links l = links();
        l.notificationScheduler = &own;
        l.isAlarmCountdownRunning = [] { return true; };
        AppDelegate fresh(data, ud(), manager, badge, l);
        QElapsedTimer elapsed;
        elapsed.start();
        fresh.applicationWillTerminate();
        EXPECT_GE(elapsed.elapsed(), c.minMs);
        EXPECT_LT(elapsed.elapsed(), c.maxMs);
        EXPECT_EQ(console.lines(), c.expectedLines);
        EXPECT_EQ(own.requests.size(), 1u);
    }
}

TEST_F(AppDelegateTest, SharedDelegateIsTheInstalledOne) {
    AppDelegate::install(&delegate);
    EXPECT_EQ(&sharedAppDelegate(), &delegate);
    EXPECT_EQ(AppDelegate::sceneConfigurationName(), "Default Configuration");
    AppDelegate::install(nullptr);
    EXPECT_EQ(AppDelegate::installed(), nullptr);
}

}  // namespace
}  // namespace vellaro
