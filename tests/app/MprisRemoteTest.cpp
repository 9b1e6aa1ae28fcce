#include "app/AppDelegate.h"
#include "app/ApplicationShell.h"
#include "app/TunerMainScreenLink.h"

#include "AppTestSupport.h"
#include "catalogue/DataShared.h"
#include "platform/haptics/HapticFeedback.h"
#include "platform/media/MediaOutput.h"
#include "platform/mpris/MprisService.h"
#include "platform/mpris/NowPlayingInfoCenter.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/plist/PropertyList.h"
#include "platform/reachability/FakeReachability.h"
#include "platform/remote/RemoteCommandCenter.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"
#include "playback/Player.h"
#include "playback/PlayerManager.h"
#include "support/DialWait.h"
#include "support/EventLoopProcess.h"
#include "support/ScopedStore.h"
#include "support/StreamServer.h"
#include "support/TestEnvironment.h"
#include "tuner/RadioMainViewController.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

QVariantMap fmRecord(const QString& name, double frequency, const QString& url) {
    return {{"name", name},        {"country", "United States"}, {"countrycode", "US"},
            {"url_resolved", url}, {"stationuuid", name},        {"frequency_FM", frequency}};
}

// A real main screen with two FM stations on a loopback stream, reached from playerctl through
// our MPRIS service and the application delegate.
class MprisRemote : public ::testing::Test {
protected:
    void SetUp() override {
        bundle.copyFixture(QStringLiteral("catalogue/countriesJson.json"),
                           QStringLiteral("countriesJson.json"));
        const QString live = server.url(QStringLiteral("/live?kbps=64")).toString();
        bundle.write(QStringLiteral("radio_US.plist"),
                     PropertyList::toXml(QVariantList{fmRecord("First", 88.3, live),
                                                      fmRecord("Second", 90.1, live)}));
        output.audioSink = QStringLiteral("fakesink sync=true");
        player.enableArtwork = false;
    }

    void TearDown() override {
        player.setRadioURL(std::nullopt);
        window.setRootViewController(nullptr);
    }

    // Shows the screen, then connects the desktop's media controls to it.
    void start(bool autoPlay) {
        defaults.defaults().setObject(QStringLiteral("IS_AUTOPLAY"), autoPlay);
        screen = std::make_unique<RadioMainViewController>(data, manager, defaults.defaults());
        window.resize(390, 844);
        window.setRootViewController(screen.get());
        window.makeKeyAndVisible();
        link = std::make_unique<TunerMainScreenLink>(*screen);
        AppDelegate::Links links;
        links.mainScreen = [this](MainScreenKind) -> MainScreenLink* { return link.get(); };
        delegate = std::make_unique<AppDelegate>(data, defaults.defaults(), manager, badge, links);
        ASSERT_TRUE(service.start());
        ApplicationShell::connectRemoteCommands(commands, *delegate, &context);
        busName = service.registeredName().mid(QStringLiteral("org.mpris.MediaPlayer2.").size());
    }

    void playerctl(const QString& command) {
        test::runServingEvents(QStringLiteral("playerctl"), {"-p", busName, command});
    }

    test::StreamServer server{std::chrono::seconds(60)};
    test::ScopedDefaults defaults;
    test::ScopedBundle bundle;
    test::ScopedStore store;  // the screen's first load writes the widget record
    DataShared data{defaults.defaults(), bundle.bundle(), HapticFeedback::shared()};
    NotificationCenter notifications;
    MediaOutput output;
    Player player{output, std::make_shared<FakeReachability>(reachability::kReachable),
                  notifications};
    PlayerManager manager{player};
    std::unique_ptr<RadioMainViewController> screen;
    Window window;
    std::unique_ptr<TunerMainScreenLink> link;
    test::RecordingBadge badge;
    std::unique_ptr<AppDelegate> delegate;
    ManualClock clock;
    NowPlayingInfoCenter center{clock};
    RemoteCommandCenter commands;
    test::TempFolder folder;
    MprisService service{center, commands, QDBusConnection::sessionBus(),
                         folder.filePath(QStringLiteral("art"))};
    QObject context;
    QString busName;
};

TEST_F(MprisRemote, PlayerctlPlayPauseAndNextReachTheScreen) {
    start(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 15000));
    ASSERT_EQ(screen->currentRadioPlaying->name, "First");
    // Stepping starts from the tick under the needle, so the start-up scroll must have ended.
    ASSERT_TRUE(test::waitUntilDialStill(*screen->collectionview));

    playerctl(QStringLiteral("play-pause"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 5000));
    EXPECT_EQ(player.playbackState(), PlayerPlaybackState::paused);
    playerctl(QStringLiteral("play-pause"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 5000));

    playerctl(QStringLiteral("next"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return screen->currentRadioPlaying && screen->currentRadioPlaying->name == "Second";
        },
        5000));
    EXPECT_EQ(manager.station()->name, "Second");
    ASSERT_TRUE(test::waitUntilDialStill(*screen->collectionview));
    EXPECT_EQ(screen->indexPathSelected, (IndexPath{96, 0}));

    playerctl(QStringLiteral("previous"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->currentRadioPlaying && screen->currentRadioPlaying->name == "First"; },
        5000));
    ASSERT_TRUE(test::waitUntilDialStill(*screen->collectionview));
    EXPECT_EQ(screen->indexPathSelected, (IndexPath{78, 0}));
}

// Without auto-play the tuned station waits for the user; the desktop's play starts it as the
// play button would, and play-pause then toggles it.
TEST_F(MprisRemote, PlayAtLaunchStartsTheTunedStation) {
    start(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->currentRadioPlaying != nullptr; }, 5000));
    ASSERT_FALSE(player.radioURL().has_value());

    playerctl(QStringLiteral("play"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 10000));
    ASSERT_NE(manager.station(), nullptr);
    EXPECT_EQ(manager.station()->name, screen->currentRadioPlaying->name);
    playerctl(QStringLiteral("play-pause"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 5000));
    EXPECT_EQ(player.playbackState(), PlayerPlaybackState::paused);
}

}  // namespace
}  // namespace vellaro
