#include "platform/media/MediaOutput.h"
#include "playback/PlaybackTestSupport.h"
#include "support/PrivateSoundServer.h"
#include "support/StreamServer.h"
#include "support/TestEnvironment.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace vellaro::test {
namespace {

using namespace std::chrono_literals;
using S = PlayerManagerState;

// Connections the server saw for target: the player's stream asks for metadata, the
// playability check does not.
int connections(const StreamServer& server, const QByteArray& target, bool stream) {
    int n = 0;
    for (const auto& r : server.requests()) {
        n += (r.target == target && r.icyMetadata == stream) ? 1 : 0;
    }
    return n;
}

class PlayerWarmUpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new StreamServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // Warms target up and waits until both its connections are open and a while more.
    void warmedUp(const char* target) {
        rig.player->warmUp(server->url(QString::fromLatin1(target)));
        ASSERT_TRUE(waitUntil([&] {
            return connections(*server, target, true) == 1 &&
                   connections(*server, target, false) == 1;
        }));
        runFor(700ms);
    }

    static StreamServer* server;
    PlayerRig rig;
};

StreamServer* PlayerWarmUpTest::server = nullptr;

TEST_F(PlayerWarmUpTest, TheTunedAddressTakesTheSilentWarmConnectionOver) {
    const char* target = "/warm?burst=65536";
    warmedUp(target);
    // Nothing reaches the sink, nothing is reported, no address is set.
    EXPECT_EQ(rig.buffers(), 0u);
    EXPECT_TRUE(rig.delegate.states.empty());
    EXPECT_FALSE(rig.player->radioURL().has_value());
    EXPECT_EQ(rig.player->player(), nullptr);

    rig.player->setRadioURL(server->url(target));
    EXPECT_EQ(rig.player->state(), S::loading);
    ASSERT_TRUE(waitUntil([&] { return rig.player->state() == S::loadingFinished; }));
    EXPECT_TRUE(rig.audioFlows());
    EXPECT_TRUE(rig.player->isPlaying());
    // No new connection and no second check.
    EXPECT_EQ(connections(*server, target, true), 1);
    EXPECT_EQ(connections(*server, target, false), 1);
    rig.player->setRadioURL(std::nullopt);
}

TEST_F(PlayerWarmUpTest, AnotherAddressClosesTheWarmConnection) {
    const char* warm = "/warm-unused";
    warmedUp(warm);
    rig.player->setRadioURL(server->url("/tuned"));
    ASSERT_TRUE(waitUntil([&] { return rig.player->state() == S::loadingFinished; }));
    EXPECT_TRUE(rig.audioFlows());
    EXPECT_TRUE(waitUntil([&] { return server->openStreams() == 1; }));
    EXPECT_EQ(connections(*server, warm, true), 1);
    EXPECT_EQ(connections(*server, "/tuned", true), 1);
    // The warm address tuned later connects anew.
    rig.player->setRadioURL(server->url(warm));
    ASSERT_TRUE(waitUntil([&] { return rig.player->state() == S::loadingFinished; }));
    EXPECT_EQ(connections(*server, warm, true), 2);
    rig.player->setRadioURL(std::nullopt);
}

TEST_F(PlayerWarmUpTest, ATuneBeforeTheWarmConnectionIsMadeConnectsAnewAndDropsIt) {
    const char* target = "/warm-early";
    rig.player->warmUp(server->url(target));
    rig.player->setRadioURL(server->url(target));
    ASSERT_TRUE(waitUntil([&] { return rig.player->state() == S::loadingFinished; }));
    EXPECT_TRUE(rig.audioFlows());
    // The half-made warm connection does not stay open beside the tuned one.
    EXPECT_TRUE(waitUntil([&] { return server->openStreams() == 1; }));
    runFor(500ms);
    EXPECT_EQ(server->openStreams(), 1);
    rig.player->setRadioURL(std::nullopt);
}

TEST_F(PlayerWarmUpTest, AWarmCheckThatFailedIsReportedOnlyOnceItsAddressIsTuned) {
    for (const char* target : {"/warm-fail?status=404", "/warm-fail?html=1"}) {
        SCOPED_TRACE(target);
        rig.delegate.clear();
        rig.player->warmUp(server->url(QString::fromLatin1(target)));
        ASSERT_TRUE(waitUntil([&] { return connections(*server, target, false) == 1; }));
        runFor(700ms);
        EXPECT_TRUE(rig.delegate.states.empty());
        rig.player->setRadioURL(server->url(target));
        // The answer is known: the failure follows at once.
        EXPECT_TRUE(waitUntil([&] { return rig.player->state() == S::error; }, 300ms));
        EXPECT_EQ(connections(*server, target, false), 1);
        EXPECT_EQ(rig.buffers(), 0u);
        rig.player->setRadioURL(std::nullopt);
    }
}

TEST_F(PlayerWarmUpTest, NothingIsWarmedUpOnceAnAddressIsSet) {
    rig.player->setRadioURL(server->url("/tuned-first"));
    ASSERT_TRUE(waitUntil([&] { return rig.player->state() == S::loadingFinished; }));
    rig.player->warmUp(server->url("/warm-late"));
    runFor(1000ms);
    EXPECT_EQ(server->requestCount("/warm-late"), 0);
    EXPECT_EQ(server->openStreams(), 1);
    rig.player->setRadioURL(std::nullopt);
}

TEST_F(PlayerWarmUpTest, AWarmConnectionNobodyTunesCloses) {
    warmedUp("/warm-lapse");
    EXPECT_GE(server->openStreams(), 1);
    EXPECT_TRUE(waitUntil([&] { return server->openStreams() == 0; },
                          std::chrono::milliseconds(Player::kWarmUpLifetimeMs + 3000)));
    EXPECT_TRUE(rig.delegate.states.empty());
}

// The first moment the null sink's monitor carries more than silence, while recording.
class SinkRecorder {
public:
    explicit SinkRecorder(const PrivateSoundServer& server) {
        process_.start(QStringLiteral("parec"),
                       {QStringLiteral("--server=") + server.address(),
                        QStringLiteral("--device=speakers.monitor"), QStringLiteral("--raw"),
                        QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                        QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=10")});
    }
    ~SinkRecorder() {
        process_.kill();
        process_.waitForFinished(3000);
    }
    bool started() { return process_.waitForStarted(3000); }
    // Reads what has come; true once a sample louder than the noise floor was heard.
    bool heard() {
        const QByteArray data = process_.readAllStandardOutput();
        for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
            std::int16_t sample = 0;
            std::memcpy(&sample, data.constData() + i, sizeof sample);
            if (sample > 1000 || sample < -1000) {
                return true;
            }
        }
        return false;
    }

private:
    QProcess process_;
};

TEST(PlayerWarmUpSound, AStreamHeldLongBeforeItIsTunedSoundsAtOnce) {
    TempFolder folder;
    PrivateSoundServer sound(folder.path());
    ASSERT_TRUE(sound.ready()) << "no private PulseAudio server";
    StreamServer streams;
    MediaOutput output;
    output.audioSink = QStringLiteral("pulsesink server=%1").arg(sound.address());
    auto reachability = std::make_shared<FakeReachability>(reachability::kReachable);
    NotificationCenter notifications;
    Player player(output, reachability, notifications);
    SinkRecorder recorder(sound);
    ASSERT_TRUE(recorder.started());

    const QUrl url = streams.url("/held?burst=65536");
    player.warmUp(url);
    ASSERT_TRUE(waitUntil([&] { return connections(streams, "/held?burst=65536", true) == 1; }));
    runFor(2500ms);
    // Held short of the sound server: no stream of ours plays there (the sink's own format
    // probe stays corked), nothing is heard.
    const QString held = sound.pactl({"list", "sink-inputs"});
    EXPECT_FALSE(held.contains(QLatin1String("Corked: no"))) << held.toStdString();
    EXPECT_FALSE(recorder.heard());

    const auto tuned = std::chrono::steady_clock::now();
    player.setRadioURL(url);
    ASSERT_TRUE(waitUntil([&] { return recorder.heard(); }, 5000ms));
    // Heard about as soon as the sound server plays it, not after the time it was held.
    EXPECT_LT(std::chrono::steady_clock::now() - tuned, 1200ms);
    EXPECT_TRUE(sound.pactl({"list", "sink-inputs"}).contains(QLatin1String("Corked: no")));
    player.setRadioURL(std::nullopt);
}

}  // namespace
}  // namespace vellaro::test
