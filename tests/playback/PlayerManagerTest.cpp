#include "platform/log/Console.h"
#include "playback/PlaybackTestSupport.h"
#include "playback/PlayerManager.h"
#include "playback/PlayerManagerDelegate.h"
#include "support/StreamServer.h"

#include <gtest/gtest.h>

namespace vellaro::test {
namespace {

using namespace std::chrono_literals;
using S = PlayerManagerState;
using P = PlayerPlaybackState;

class RecordingManagerDelegate : public PlayerManagerDelegate {
public:
    std::vector<S> states;
    std::vector<P> playbackStates;
    std::vector<std::optional<Track>> tracks;
    std::vector<std::optional<QUrl>> items;
    int artworks = 0;

    void playerManagerDidChangeState(S state) override { states.push_back(state); }
    void playerManagerDidChangePlayback(P state) override { playbackStates.push_back(state); }
    void playerManagerDidUpdateTrack(const std::optional<Track>& track) override {
        tracks.push_back(track);
    }
    void playerManagerDidUpdateArtwork(const std::optional<QUrl>&) override { ++artworks; }
    void playerManagerDidChangeItem(const std::optional<QUrl>& url) override {
        items.push_back(url);
    }
};

RadioObjectPtr station(const QString& name, const QString& url = QString()) {
    return RadioObject::init("Norway", "NO", name, 0, CurrentRadioType::fm, name, url, 98.1,
                             "98.1");
}

class PlayerManagerTest : public ::testing::Test {
protected:
    PlayerManagerTest() : manager(*rig.player) {
        manager.setDelegate(&delegate);
        manager.setWatchSink(&rig.watch);
    }

    PlayerRig rig;
    PlayerManager manager;
    RecordingManagerDelegate delegate;
};

TEST_F(PlayerManagerTest, TheManagerIsThePlayersDelegate) {
    EXPECT_EQ(rig.player->delegate(), &manager);
    {
        PlayerManager other(*rig.player);
        EXPECT_EQ(rig.player->delegate(), &other);
    }
    EXPECT_EQ(rig.player->delegate(), nullptr);
}

TEST_F(PlayerManagerTest, AStationGivesATrackAndNoneRemovesItQuietly) {
    auto radio = station("Radio One");
    manager.setStation(radio);
    EXPECT_EQ(rig.player->currentRadioStation(), radio);
    ASSERT_TRUE(manager.track());
    EXPECT_EQ(manager.track()->title, "Radio One");
    EXPECT_EQ(manager.track()->artist, "");
    EXPECT_FALSE(manager.track()->artworkImage);
    EXPECT_FALSE(manager.track()->artworkLoaded);
    ASSERT_EQ(delegate.tracks.size(), 1u);
    EXPECT_EQ(delegate.tracks[0]->title, "Radio One");

    // The same station again runs the step again.
    manager.setStation(radio);
    EXPECT_EQ(delegate.tracks.size(), 2u);

    manager.setStation(nullptr);
    EXPECT_FALSE(manager.track());
    EXPECT_EQ(rig.player->currentRadioStation(), nullptr);
    EXPECT_EQ(delegate.tracks.size(), 2u);
}

TEST_F(PlayerManagerTest, MetadataMakesTheTrackOrFallsBackToTheStation) {
    manager.setStation(station("Radio One"));
    const struct {
        std::optional<QString> artist;
        std::optional<QString> title;
        QString expectedArtist;
        QString expectedTitle;
        const char* line;
    } cases[] = {
        {"Artist", "Song", "Artist", "Song",
         "metadataDidChange: Optional(\"Artist\") - Optional(\"Song\")"},
        {"", "Song", "", "Radio One", "metadataDidChange: Optional(\"\") - Optional(\"Song\")"},
        {"Artist", "", "", "Radio One", "metadataDidChange: Optional(\"Artist\") - Optional(\"\")"},
        {std::nullopt, std::nullopt, "", "Radio One", "metadataDidChange: nil - nil"},
    };
    for (const auto& c : cases) {
        ConsoleCapture console;
        manager.radioPlayerMetadataDidChangeTrackName(*rig.player, c.artist, c.title);
        ASSERT_TRUE(manager.track());
        EXPECT_EQ(manager.track()->artist, c.expectedArtist);
        EXPECT_EQ(manager.track()->title, c.expectedTitle);
        EXPECT_EQ(console.lines(), QStringList{QString::fromUtf8(c.line)});
        EXPECT_EQ(delegate.tracks.back()->title, c.expectedTitle);
    }
    // Without a station, cleared metadata leaves no track.
    manager.setStation(nullptr);
    manager.radioPlayerMetadataDidChangeTrackName(*rig.player, "Artist", "Song");
    EXPECT_TRUE(manager.track());
    manager.radioPlayerMetadataDidChangeTrackName(*rig.player, std::nullopt, std::nullopt);
    EXPECT_FALSE(manager.track());
}

TEST_F(PlayerManagerTest, ArtworkNeverReachesTheTrack) {
    manager.setStation(station("Radio One"));
    manager.radioPlayerArtworkDidChange(*rig.player, QUrl("https://example.invalid/a.jpg"));
    manager.radioPlayerArtworkDidChange(*rig.player, std::nullopt);
    ASSERT_TRUE(manager.track());
    EXPECT_FALSE(manager.track()->artworkImage);
    EXPECT_EQ(delegate.artworks, 0);

    manager.setStation(nullptr);
    manager.updateTrack("Artist", "Song");
    manager.radioPlayerArtworkDidChange(*rig.player, QUrl("https://example.invalid/a.jpg"));
    EXPECT_TRUE(manager.track());
    manager.radioPlayerArtworkDidChange(*rig.player, std::nullopt);
    EXPECT_FALSE(manager.track());
}

TEST_F(PlayerManagerTest, WatchCodesFollowBothStates) {
    const struct {
        S state;
        P playback;
        std::optional<int> code;
    } cases[] = {
        {S::loading, P::playing, 0},
        {S::error, P::playing, 4},
        {S::readyToPlay, P::paused, 1},
        {S::readyToPlay, P::playing, 2},
        {S::readyToPlay, P::stopped, 3},
        {S::loadingFinished, P::paused, 1},
        {S::loadingFinished, P::playing, 2},
        {S::loadingFinished, P::stopped, 3},
        {S::urlNotSet, P::playing, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerManager::watchCode(c.state, c.playback), c.code);
    }
    EXPECT_EQ(PlayerManager::watchCode(P::playing), 2);
    EXPECT_EQ(PlayerManager::watchCode(P::paused), 1);
    EXPECT_EQ(PlayerManager::watchCode(P::stopped), 3);

    // The player is stopped: ready sends 3; no address sends nothing but reaches the delegate.
    manager.radioPlayerPlayerStateDidChange(*rig.player, S::readyToPlay);
    manager.radioPlayerPlayerStateDidChange(*rig.player, S::urlNotSet);
    manager.radioPlayerPlaybackStateDidChange(*rig.player, P::stopped);
    EXPECT_EQ(rig.watch.codes, (std::vector<int>{3, 3}));
    EXPECT_EQ(delegate.states, (std::vector<S>{S::readyToPlay, S::urlNotSet}));
    EXPECT_EQ(delegate.playbackStates, std::vector<P>{P::stopped});
}

TEST_F(PlayerManagerTest, WithoutADelegateNothingIsSentButTheWatchStillHears) {
    manager.setDelegate(nullptr);
    manager.setStation(station("Radio One"));
    manager.radioPlayerPlayerStateDidChange(*rig.player, S::loading);
    EXPECT_EQ(rig.watch.codes, std::vector<int>{0});
    EXPECT_TRUE(delegate.tracks.empty());
    EXPECT_TRUE(delegate.states.empty());
}

TEST_F(PlayerManagerTest, AStationChangeWhilePlayingReachesTheDelegateInOrder) {
    StreamServer server;
    manager.setStation(station("One", server.url("/one").toString()));
    rig.player->setRadioURL(server.url("/one"));
    ASSERT_TRUE(waitUntil([&] { return rig.player->state() == S::loadingFinished; }));
    EXPECT_EQ(delegate.states, (std::vector<S>{S::loading, S::readyToPlay, S::loadingFinished}));
    EXPECT_EQ(rig.watch.codes, (std::vector<int>{0, 2, 2, 2}));
    EXPECT_EQ(rig.watch.currentPlayingCount, 1);

    delegate = RecordingManagerDelegate();
    rig.watch.codes.clear();
    manager.setStation(station("Two", server.url("/two").toString()));
    rig.player->setRadioURL(server.url("/two"));
    ASSERT_TRUE(waitUntil([&] { return rig.player->state() == S::loadingFinished; }));
    EXPECT_EQ(delegate.playbackStates, (std::vector<P>{P::stopped, P::paused, P::playing}));
    EXPECT_EQ(delegate.states, (std::vector<S>{S::loading, S::readyToPlay, S::loadingFinished}));
    ASSERT_FALSE(delegate.items.empty());
    EXPECT_EQ(delegate.items.back(), server.url("/two"));
    EXPECT_EQ(rig.watch.codes.front(), 3);
    EXPECT_EQ(rig.watch.currentPlayingCount, 2);
}

}  // namespace
}  // namespace vellaro::test
