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

// playerctl, through our MPRIS service and the application delegate, to a real main screen.
TEST(MprisRemote, PlayerctlPlayPauseAndNextReachTheScreen) {
    test::StreamServer server(std::chrono::seconds(60));
    test::ScopedDefaults defaults;
    test::ScopedBundle bundle;
    test::ScopedStore store;  // the screen's first load writes the widget record
    bundle.copyFixture(QStringLiteral("catalogue/countriesJson.json"),
                       QStringLiteral("countriesJson.json"));
    const QString live = server.url(QStringLiteral("/live?kbps=64")).toString();
    bundle.write(QStringLiteral("radio_US.plist"),
                 PropertyList::toXml(
                     QVariantList{fmRecord("First", 88.3, live), fmRecord("Second", 90.1, live)}));
    defaults.defaults().setObject(QStringLiteral("IS_AUTOPLAY"), true);

    DataShared data(defaults.defaults(), bundle.bundle(), HapticFeedback::shared());
    NotificationCenter notifications;
    MediaOutput output;
    output.audioSink = QStringLiteral("fakesink sync=true");
    Player player(output, std::make_shared<FakeReachability>(reachability::kReachable),
                  notifications);
    player.enableArtwork = false;
    PlayerManager manager(player);
    RadioMainViewController screen(data, manager, defaults.defaults());
    Window window;
    window.resize(390, 844);
    window.setRootViewController(&screen);
    window.makeKeyAndVisible();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 15000));
    ASSERT_EQ(screen.currentRadioPlaying->name, "First");
    // Stepping starts from the tick under the needle, so the start-up scroll must have ended.
    ASSERT_TRUE(test::waitUntilDialStill(*screen.collectionview));

    TunerMainScreenLink link(screen);
    AppDelegate::Links links;
    links.mainScreen = [&link](MainScreenKind) -> MainScreenLink* { return &link; };
    test::RecordingBadge badge;
    AppDelegate delegate(data, defaults.defaults(), manager, badge, links);

    ManualClock clock;
    NowPlayingInfoCenter center(clock);
    RemoteCommandCenter commands;
    test::TempFolder folder;
    MprisService service(center, commands, QDBusConnection::sessionBus(),
                         folder.filePath(QStringLiteral("art")));
    ASSERT_TRUE(service.start());
    QObject context;
    ApplicationShell::connectRemoteCommands(commands, delegate, &context);
    const QString name =
        service.registeredName().mid(QStringLiteral("org.mpris.MediaPlayer2.").size());

    test::runServingEvents(QStringLiteral("playerctl"), {"-p", name, "play-pause"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.isPlaying(); }, 5000));
    EXPECT_EQ(player.playbackState(), PlayerPlaybackState::paused);
    test::runServingEvents(QStringLiteral("playerctl"), {"-p", name, "play-pause"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 5000));

    test::runServingEvents(QStringLiteral("playerctl"), {"-p", name, "next"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen.currentRadioPlaying && screen.currentRadioPlaying->name == "Second"; },
        5000));
    EXPECT_EQ(manager.station()->name, "Second");
    ASSERT_TRUE(test::waitUntilDialStill(*screen.collectionview));
    EXPECT_EQ(screen.indexPathSelected, (IndexPath{96, 0}));

    test::runServingEvents(QStringLiteral("playerctl"), {"-p", name, "previous"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen.currentRadioPlaying && screen.currentRadioPlaying->name == "First"; },
        5000));
    ASSERT_TRUE(test::waitUntilDialStill(*screen.collectionview));
    EXPECT_EQ(screen.indexPathSelected, (IndexPath{78, 0}));
    player.setRadioURL(std::nullopt);
    window.setRootViewController(nullptr);
}

}  // namespace
}  // namespace vellaro
