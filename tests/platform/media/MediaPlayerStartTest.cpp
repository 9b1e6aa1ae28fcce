// GIO comes before Qt, whose "signals" keyword would break one of its field names.
#include <gio/gio.h>

#include "platform/media/MediaAsset.h"
#include "platform/media/MediaOutput.h"
#include "platform/media/MediaPlayer.h"
#include "support/LoopbackHttpProxy.h"
#include "support/StreamServer.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

// A media player on a silent clock-synchronised sink, counting the buffers that reach it. While
// paused the sink holds the first buffer, so only a started sound lets more through.
struct CountingPlayer {
    CountingPlayer() {
        MediaOutput output;
        output.audioSink = QStringLiteral("fakesink sync=true");
        output.onBufferAtSink = [count = buffers] { count->fetch_add(1); };
        player = std::make_unique<MediaPlayer>(output);
    }
    std::shared_ptr<std::atomic<quint64>> buffers = std::make_shared<std::atomic<quint64>>(0);
    std::unique_ptr<MediaPlayer> player;
};

// Keeps the main thread busy, without its event loop, until enough buffers were rendered.
bool flowsWithoutTheMainThread(const CountingPlayer& rig, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (rig.buffers->load() >= 10) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// For its life, the process's proxy variables name only the given proxy (or none); they are as
// they were afterwards.
class ProxyVariables {
public:
    ProxyVariables(const char* name, const QByteArray& proxy) {
        for (const char* variable : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                     "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
            saved_[variable] = qEnvironmentVariableIsSet(variable)
                                   ? std::optional<QByteArray>(qgetenv(variable))
                                   : std::nullopt;
            qunsetenv(variable);
        }
        if (name != nullptr) {
            qputenv(name, proxy);
        }
    }
    ~ProxyVariables() {
        for (const auto& [variable, value] : saved_) {
            if (value) {
                qputenv(variable, *value);
            } else {
                qunsetenv(variable);
            }
        }
    }

private:
    std::map<const char*, std::optional<QByteArray>> saved_;
};

class MediaPlayerStartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new test::StreamServer(std::chrono::seconds(120)); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static test::StreamServer* server;
};

test::StreamServer* MediaPlayerStartTest::server = nullptr;

TEST_F(MediaPlayerStartTest, APreparedStreamSoundsOnlyOnceItsCheckFindsItPlayable) {
    struct Case {
        const char* name;
        bool playWhenPlayable;
        bool pausedBeforeTheCheck;
        bool sounds;
    };
    for (const Case& c :
         {Case{"asked to play", true, false, true}, Case{"not asked to play", false, false, false},
          Case{"asked to play, then paused", true, true, false}}) {
        SCOPED_TRACE(c.name);
        CountingPlayer rig;
        const auto asset = MediaAsset::assetWithURL(server->url("/ahead?burst=65536"));
        rig.player->prepare(asset, c.playWhenPlayable);
        EXPECT_EQ(rig.player->rate(), c.playWhenPlayable ? 1.0f : 0.0f);
        if (c.pausedBeforeTheCheck) {
            rig.player->pause();
        }
        // Buffered and prerolled, but not checked yet: nothing is rendered.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.buffers->load() >= 1; }, 8000));
        QTest::qWait(1000);
        EXPECT_LT(rig.buffers->load(), 5u);
        // The check passes: a sound that was asked for starts, even with the main thread busy.
        std::atomic<bool> checked{false};
        asset->loadPlayableAsync([&] { checked = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return checked.load(); }, 8000));
        EXPECT_TRUE(asset->isPlayable());
        EXPECT_EQ(flowsWithoutTheMainThread(rig, 3000ms), c.sounds);
    }
}

TEST_F(MediaPlayerStartTest, AStreamWhoseCheckEndsWithoutPassingNeverSounds) {
    CountingPlayer rig;
    const auto asset = MediaAsset::assetWithURL(server->url("/cancelled?burst=65536"));
    rig.player->prepare(asset, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.buffers->load() >= 1; }, 8000));
    std::atomic<bool> ended{false};
    asset->loadPlayableAsync([&] { ended = true; });
    asset->cancelLoading();
    ASSERT_TRUE(ended.load());
    ASSERT_FALSE(asset->isPlayable());
    EXPECT_FALSE(flowsWithoutTheMainThread(rig, 1500ms));
}

TEST_F(MediaPlayerStartTest, AnMp3StreamIsDecodedWithoutLoadingFfmpeg) {
    GstPlugin* ffmpeg = gst_registry_find_plugin(gst_registry_get(), "libav");
    GstPlugin* mpg123 = gst_registry_find_plugin(gst_registry_get(), "mpg123");
    const bool comparable = ffmpeg != nullptr && mpg123 != nullptr && !gst_plugin_is_loaded(ffmpeg);
    if (mpg123 != nullptr) {
        gst_object_unref(mpg123);
    }
    if (!comparable) {
        if (ffmpeg != nullptr) {
            gst_object_unref(ffmpeg);
        }
        GTEST_SKIP() << "needs FFmpeg's plugin, not loaded yet, and another MP3 decoder";
    }
    CountingPlayer rig;
    const auto asset = MediaAsset::assetWithURL(server->url("/light?burst=65536"));
    rig.player->prepare(asset, true);
    std::atomic<bool> checked{false};
    asset->loadPlayableAsync([&] { checked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked.load(); }, 8000));
    EXPECT_TRUE(flowsWithoutTheMainThread(rig, 5000ms));
    EXPECT_FALSE(gst_plugin_is_loaded(ffmpeg));
    gst_object_unref(ffmpeg);
}

// Once the first station has readied GIO's proxy resolver, the stations checked and played
// afterwards still go through the proxy that the environment names, and only then.
TEST_F(MediaPlayerStartTest, AStationIsCheckedAndPlayedThroughTheProxyTheEnvironmentNames) {
    struct Case {
        const char* name;
        const char* variable;
        bool readByTheSystemResolver;
    };
    const Case cases[] = {
        {"no proxy", nullptr, false},
        {"http_proxy, which the HTTP source reads itself", "http_proxy", false},
        {"HTTP_PROXY, which only the system's proxy resolver reads", "HTTP_PROXY", true},
    };
    test::LoopbackHttpProxy proxy;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProxyVariables variables(c.variable, proxy.address());
        const QString path = QStringLiteral("/proxied-%1?burst=65536").arg(++index);
        const QUrl url = server->url(path);
        if (c.readByTheSystemResolver) {
            gchar** proxies = g_proxy_resolver_lookup(
                g_proxy_resolver_get_default(), url.toEncoded().constData(), nullptr, nullptr);
            const bool named = proxies != nullptr && proxy.address() == proxies[0];
            g_strfreev(proxies);
            if (!named) {
                std::printf("Not run: this system's proxy resolver does not read %s\n", c.variable);
                continue;
            }
        }
        CountingPlayer rig;
        const auto asset = MediaAsset::assetWithURL(url);
        rig.player->prepare(asset, true);
        std::atomic<bool> checked{false};
        asset->loadPlayableAsync([&] { checked = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return checked.load(); }, 8000));
        EXPECT_TRUE(asset->isPlayable());
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.buffers->load() >= 10; }, 8000));
        // The check's request and the player's.
        const int atServer = server->requestCount(path.toUtf8());
        EXPECT_GE(atServer, 2);
        EXPECT_EQ(proxy.requestCount(url.toEncoded()), c.variable != nullptr ? atServer : 0);
    }
}

}  // namespace
}  // namespace vellaro
