#include "catalogue/DataShared.h"
#include "platform/audiosession/ManualAudioSessionSource.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/haptics/HapticFeedback.h"
#include "platform/mpris/MprisService.h"
#include "platform/mpris/NowPlayingInfoCenter.h"
#include "platform/time/ManualClock.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/PlayerAudioSessionHandler.h"
#include "playback/PlayerNowPlayingPublisher.h"
#include "playback/PlayerStreamMetadata.h"
#include "playback/SongSearch.h"
#include "support/LoopbackHttpsServer.h"
#include "support/PrivateSoundServer.h"
#include "support/StreamServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QScopeGuard>
#include <QSslSocket>

#include <vector>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// Records the metadata and artwork messages a player sends.
class MetadataDelegate : public test::RecordingPlayerDelegate {
public:
    struct Split {
        std::optional<QString> artist;
        std::optional<QString> track;
        bool operator==(const Split&) const = default;
    };
    std::vector<Split> splits;
    std::vector<std::optional<QString>> raws;
    std::vector<std::optional<QUrl>> artworks;
    std::vector<std::string> order;

    void radioPlayerMetadataDidChangeTrackName(Player&, const std::optional<QString>& artist,
                                               const std::optional<QString>& track) override {
        splits.push_back({artist, track});
        order.push_back("split");
    }
    void radioPlayerMetadataDidChange(Player&, const std::optional<QString>& raw) override {
        raws.push_back(raw);
        order.push_back("raw");
    }
    void radioPlayerArtworkDidChange(Player&, const std::optional<QUrl>& url) override {
        artworks.push_back(url);
        order.push_back("artwork");
    }
};

const QByteArray kSong =
    R"({"results":[{"artworkUrl100":"https://is1.example.com/a/b/100x100bb.jpg"}]})";

struct MetadataRig {
    ManualClock clock;
    test::LoopbackHttpsServer server;
    SongSearch search{[this] {
        SongSearch::Options options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = server.port();
        options.ssl = server.clientConfiguration();
        return options;
    }()};
    PlayerStreamMetadata metadata{search, clock};
    MetadataDelegate delegate;
    test::PlayerRig rig;  // last: the player speaks to the others until it is gone

    MetadataRig() {
        server.setResponder([](QSslSocket* socket, const QByteArray&) {
            test::LoopbackHttpsServer::reply(socket, 200, kSong);
        });
        rig.player->setDelegate(&delegate);
        rig.player->setMetadata(&metadata);
    }
};

TEST(PlayerStreamMetadata, TitlesReachTheDelegateSplitThenRawThenArtwork) {
    MetadataRig f;
    f.rig.player->artworkSize = 600;
    f.metadata.handleStreamMetadata(*f.rig.player, QStringLiteral("Queen - Bohemian Rhapsody"));
    ASSERT_EQ(f.delegate.splits.size(), 1u);
    EXPECT_EQ(f.delegate.splits[0], (MetadataDelegate::Split{QStringLiteral("Queen"),
                                                             QStringLiteral("Bohemian Rhapsody")}));
    EXPECT_EQ(f.delegate.raws, (std::vector<std::optional<QString>>{"Queen - Bohemian Rhapsody"}));
    EXPECT_TRUE(f.delegate.artworks.empty());  // the search starts from the main queue
    f.clock.runPosted();
    ASSERT_TRUE(waitUntil([&] { return !f.delegate.artworks.empty(); }));
    ASSERT_TRUE(f.delegate.artworks[0].has_value());
    EXPECT_EQ(f.delegate.artworks[0]->toString(),
              QStringLiteral("https://is1.example.com/a/b/600x600bb.jpg"));
    EXPECT_EQ(f.delegate.order, (std::vector<std::string>{"split", "raw", "artwork"}));
    EXPECT_EQ(f.server.targets().size(), 1);
}

TEST(PlayerStreamMetadata, ClearedAndEmptyTitlesAndDisabledCoverArt) {
    MetadataRig f;
    // Cleared: both messages with none, and the artwork none at once.
    f.metadata.handleStreamMetadata(*f.rig.player, std::nullopt);
    EXPECT_EQ(f.delegate.splits, (std::vector<MetadataDelegate::Split>{{}}));
    EXPECT_EQ(f.delegate.raws, (std::vector<std::optional<QString>>{std::nullopt}));
    EXPECT_EQ(f.delegate.artworks, (std::vector<std::optional<QUrl>>{std::nullopt}));

    // Empty and separator-only titles: no search, none on the main queue.
    f.metadata.handleStreamMetadata(*f.rig.player, QStringLiteral(" - "));
    f.metadata.handleStreamMetadata(*f.rig.player, QString());
    EXPECT_EQ(f.delegate.artworks.size(), 1u);
    f.clock.runPosted();
    EXPECT_EQ(f.delegate.artworks.size(), 3u);

    // Cover art off: the title still reaches the delegate, nothing is searched.
    f.rig.player->enableArtwork = false;
    f.metadata.handleStreamMetadata(*f.rig.player, QStringLiteral("A - B"));
    f.clock.runPosted();
    test::runFor(100ms);
    EXPECT_EQ(f.delegate.splits.back(),
              (MetadataDelegate::Split{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(f.delegate.artworks.size(), 3u);
    EXPECT_TRUE(f.server.targets().isEmpty());
}

TEST(PlayerStreamMetadata, Latin1StreamTitlesReadAsWritten) {
    MetadataRig f;
    f.rig.player->enableArtwork = false;
    test::StreamServer streams;
    // "Beyoncé - Déjà Vu" and "Sigur Rós - Hoppípolla", sent as Latin-1 bytes.
    f.rig.player->setRadioURL(
        streams.url("/latin1?metaint=2000&titleEvery=500&titleEncoding=latin1&titles=Beyonc%C3%A9%"
                    "20-%20D%C3%A9j%C3%A0%20Vu|"
                    "Sigur%20R%C3%B3s%20-%20Hopp%C3%ADpolla"));
    const auto seen = [&](const QString& artist, const QString& track) {
        const MetadataDelegate::Split wanted{artist, track};
        return std::find(f.delegate.splits.begin(), f.delegate.splits.end(), wanted) !=
               f.delegate.splits.end();
    };
    EXPECT_TRUE(waitUntil([&] {
        return seen(QStringLiteral("Beyonc\u00e9"), QStringLiteral("D\u00e9j\u00e0 Vu")) &&
               seen(QStringLiteral("Sigur R\u00f3s"), QStringLiteral("Hopp\u00edpolla"));
    }));
}

struct NowPlayingRig {
    ManualClock clock;
    test::ScopedDefaults defaults;
    DataShared catalogue{defaults.defaults(), ResourceBundle::main(), HapticFeedback::shared()};
    NowPlayingInfoCenter center{clock};
    PlayerNowPlayingPublisher publisher{center, NowPlayingEntry(catalogue)};
    test::PlayerRig rig;
    test::StreamServer streams;

    NowPlayingRig() { rig.player->setNowPlaying(&publisher); }

    QString artist() const { return center.nowPlayingInfo().value_or(NowPlayingInfo()).artist; }
    QString title() const { return center.nowPlayingInfo().value_or(NowPlayingInfo()).title; }
};

TEST(PlayerNowPlayingPublisher, TheEntryFollowsTheConnection) {
    NowPlayingRig f;
    auto station = RadioObject::init("United Kingdom", "GB", "Radio X", 0, CurrentRadioType::fm,
                                     "x", "", 98.1, "98.1");
    f.rig.player->setCurrentRadioStation(station);
    f.rig.player->setRadioURL(f.streams.url("/radio-x"));
    EXPECT_EQ(f.title(), QStringLiteral("98.1 MHz - Radio X"));
    EXPECT_EQ(f.artist(), QStringLiteral("CONNECTING TO THE RADIO STATION..."));
    ASSERT_TRUE(
        waitUntil([&] { return f.rig.player->state() == PlayerManagerState::loadingFinished; }));
    EXPECT_EQ(f.artist(), QStringLiteral("UNITED KINGDOM"));
    EXPECT_EQ(f.center.nowPlayingInfo()->artwork->identity, QStringLiteral("98.1|0"));
    EXPECT_EQ(f.center.playbackState(), NowPlayingPlaybackState::playing);

    f.rig.player->pause();
    EXPECT_EQ(f.center.playbackState(), NowPlayingPlaybackState::paused);
    EXPECT_EQ(f.artist(), QStringLiteral("UNITED KINGDOM"));  // the entry itself stays

    f.rig.player->setRadioURL(test::StreamServer::refusedUrl());
    ASSERT_TRUE(waitUntil([&] { return f.rig.player->state() == PlayerManagerState::error; }));
    EXPECT_EQ(f.artist(), QStringLiteral("UNABLE TO CONNECT TO THE RADIO STATION"));
    // The address change stopped, then dropped (paused) the old item.
    EXPECT_EQ(f.center.playbackState(), NowPlayingPlaybackState::paused);

    f.rig.player->setRadioURL(std::nullopt);
    EXPECT_EQ(f.title(), QStringLiteral("Not Found Radio Station"));
    EXPECT_EQ(f.artist(), QString());
    EXPECT_EQ(f.center.nowPlayingInfo()->artwork->identity, QStringLiteral("background"));
}

TEST(PlayerAudioSessionHandler, InterruptionsPauseAndResumeTheRealPlayer) {
    ManualClock clock;
    auto* source = new ManualAudioSessionSource;
    AudioSession session{std::unique_ptr<AudioSessionSource>(source)};
    source->setRoute({{{AudioSessionPortType::headphones, "Headphones", "h"}}});
    PlayerAudioSessionHandler handler(session, clock);
    test::PlayerRig rig;
    test::StreamServer streams;
    rig.player->setAudioSession(&handler);
    EXPECT_TRUE(rig.player->headphonesConnected);
    EXPECT_EQ(session.categoryOptions(), 12u);

    rig.player->setRadioURL(streams.url("/talk"));
    ASSERT_TRUE(waitUntil([&] { return rig.player->isPlaying(); }));
    source->beginInterruption();
    clock.runPosted();
    EXPECT_EQ(rig.player->playbackState(), PlayerPlaybackState::paused);
    source->endInterruption(true);
    clock.runPosted();
    EXPECT_EQ(rig.player->playbackState(), PlayerPlaybackState::playing);
    EXPECT_TRUE(rig.audioFlows());

    // Unplugged headphones: the route left had them, so playback goes on.
    source->changeRoute(AudioSessionRouteChangeReason::oldDeviceUnavailable,
                        {{{AudioSessionPortType::other, "Speakers", "s"}}});
    clock.runPosted();
    EXPECT_TRUE(rig.player->isPlaying());

    rig.player->setAudioSession(nullptr);
    source->beginInterruption();
    clock.runPosted();
    EXPECT_TRUE(rig.player->isPlaying());
}

TEST(PlayerAudioSessionHandler, AnotherProgramTakingTheSoundInterruptsPlayback) {
    // A sound server that corks music streams while a phone stream plays.
    test::TempFolder folder;
    test::PrivateSoundServer server(folder.path(), {"module-role-cork"});
    ASSERT_TRUE(server.ready()) << "no private PulseAudio server";
    auto* source = new ManualAudioSessionSource;
    AudioSession session{std::unique_ptr<AudioSessionSource>(source)};
    AudioSession::setShared(&session);
    // A failed check below returns early: the shared session must not outlive this one.
    const auto unshare = qScopeGuard([] { AudioSession::setShared(nullptr); });
    PlayerAudioSessionHandler handler(session, Clock::shared());
    test::StreamServer streams;
    auto reachability = std::make_shared<FakeReachability>(reachability::kReachable);
    NotificationCenter notifications;
    MediaOutput output;
    output.audioSink =
        QStringLiteral("pulsesink server=%1 stream-properties=\"props,media.role=music\"")
            .arg(server.address());
    {
        Player player(output, reachability, notifications);
        player.setAudioSession(&handler);
        player.setRadioURL(streams.url("/music"));
        ASSERT_TRUE(waitUntil([&] {
            return player.state() == PlayerManagerState::loadingFinished && player.isPlaying();
        }));

        QProcess call;
        call.setStandardInputFile(QStringLiteral("/dev/zero"));
        call.start("pacat", {"--server=" + server.address(), "--property=media.role=phone"});
        EXPECT_TRUE(
            waitUntil([&] { return player.playbackState() == PlayerPlaybackState::paused; }));
        call.kill();
        call.waitForFinished(3000);
        EXPECT_TRUE(waitUntil([&] { return player.isPlaying(); }));
        player.setAudioSession(nullptr);
    }
}

TEST(PlayerServices, TheSharedPlayerPublishesOverMpris) {
    test::ScopedDefaults defaults;
    Player& player = Player::shared();
    player.setRadioURL(std::nullopt);
    const auto entry = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->title, QStringLiteral("Not Found Radio Station"));
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(waitUntil([&] {
        return MprisService::shared().isStarted() &&
               bus->isServiceRegistered(MprisService::shared().registeredName()).value();
    }));
    EXPECT_EQ(AudioSession::shared().category(), AudioSessionCategory::playAndRecord);
}

}  // namespace
}  // namespace vellaro
