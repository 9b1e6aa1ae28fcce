// The watch link's round trip: from a companion sending "next" to the program's reply with the
// new current station, on the real socket, with the real player (silent sink, loopback
// stream). Measured on a connection kept open and through the companion tool (its start-up
// included).
#include "app/WatchkitSessionManager.h"
#include "platform/media/MediaOutput.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/reachability/FakeReachability.h"
#include "platform/time/Clock.h"
#include "platform/watch/WatchFrame.h"
#include "platform/watch/WatchSession.h"
#include "playback/Player.h"
#include "playback/PlayerManager.h"
#include "support/StreamServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

using namespace vellaro;
using Manager = WatchkitSessionManager;

// Steps between two loopback stations the way the main screen hands a station over.
class SteppingScreen : public MainScreenLink {
public:
    SteppingScreen(PlayerManager& manager, std::vector<RadioObjectPtr> stations)
        : manager_(manager), stations_(std::move(stations)) {}
    RadioObjectPtr currentRadioPlaying() const override { return manager_.station(); }
    bool playingVCIsShowing() const override { return true; }
    void setCurrentModeType(CurrentRadioType) override {}
    void reloadStationList() override {}
    void tuneNextStation() override { step(1); }
    void tunePreviousStation() override { step(-1); }
    void updatePlayPauseButton(bool) override {}
    void playCurrentRadio() override { step(0); }

private:
    void step(int by) {
        next_ = (next_ + by + static_cast<int>(stations_.size())) % static_cast<int>(stations_.size());
        const RadioObjectPtr station = stations_[static_cast<size_t>(next_)];
        manager_.setStation(station);
        manager_.player().setRadioURL(QUrl(station->url));
    }
    PlayerManager& manager_;
    std::vector<RadioObjectPtr> stations_;
    int next_ = 0;
};

struct Link {
    QTemporaryDir runtime;
    test::StreamServer server;
    std::shared_ptr<FakeReachability> reachability =
        std::make_shared<FakeReachability>(reachability::kReachable);
    NotificationCenter center;
    std::unique_ptr<Player> player;
    std::unique_ptr<PlayerManager> playerManager;
    std::unique_ptr<SteppingScreen> screen;
    std::unique_ptr<WatchSession> session;
    std::unique_ptr<Manager> manager;

    Link() {
        MediaOutput output;
        output.audioSink = QStringLiteral("fakesink sync=true");
        player = std::make_unique<Player>(output, reachability, center);
        player->enableArtwork = false;
        playerManager = std::make_unique<PlayerManager>(*player);
        std::vector<RadioObjectPtr> stations;
        for (const char* id : {"a", "b"}) {
            const QString name = QString::fromLatin1(id);
            stations.push_back(RadioObject::init(
                QStringLiteral("Japan"), QStringLiteral("JP"), name, 0, CurrentRadioType::fm, name,
                server.url(QStringLiteral("/") + name + QStringLiteral("?kbps=64")).toString(),
                88.0, QStringLiteral("88.0")));
        }
        screen = std::make_unique<SteppingScreen>(*playerManager, stations);
        session = std::make_unique<WatchSession>(runtime.filePath(QStringLiteral("vellaro/watch.sock")));
        Manager::Links links;
        links.mainScreen = [this] { return screen.get(); };
        manager = std::make_unique<Manager>(*session, *playerManager, links, Clock::shared());
        player->setWatchSink(manager.get());
        playerManager->setWatchSink(manager.get());
        manager->activate();
        while (session->activationState() != WatchActivationState::activated) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    ~Link() {
        player->setWatchSink(nullptr);
        playerManager->setWatchSink(nullptr);
        manager.reset();
        session.reset();
        player->setRadioURL(std::nullopt);
    }
};

void BM_NextToCurrentStationReply(benchmark::State& state) {
    Link link;
    const QString path = link.session->socketPath();
    const QByteArray next =
        *WatchFrame::encode(QVariantMap{{Manager::kControlNext, QStringLiteral("x")}});
    std::atomic<bool> stop{false};
    std::atomic<int> request{0};
    std::atomic<int> answered{0};
    std::atomic<double> seconds{0};
    // The companion: its own thread and blocking socket; the program's main loop runs here.
    std::thread companion([&] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(5000)) {
            stop = true;
            return;
        }
        WatchFrameReader reader;
        int served = 0;
        while (!stop) {
            if (request.load() == served) {
                std::this_thread::yield();
                continue;
            }
            QElapsedTimer timer;
            timer.start();
            socket.write(next);
            socket.flush();
            bool replied = false;
            while (!replied && !stop && socket.waitForReadyRead(5000)) {
                while (socket.bytesAvailable() > 0 && !replied) {
                    if (reader.append(socket.read(reader.wanted())) ==
                        WatchFrameReader::Status::frame) {
                        const auto message = WatchFrame::decodePayload(reader.takePayload());
                        replied = message && message->contains(Manager::kUpdateCurrentPlaying);
                    }
                }
            }
            seconds = timer.nsecsElapsed() / 1e9;
            ++served;
            answered = served;
        }
    });
    for (auto _ : state) {
        const int want = request.load() + 1;
        request = want;
        while (answered.load() < want && !stop) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        state.SetIterationTime(seconds.load());
    }
    stop = true;
    companion.join();
}
BENCHMARK(BM_NextToCurrentStationReply)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

void BM_NextThroughTheCompanionTool(benchmark::State& state) {
    const QString tool =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/watch-companion/vellaro-watch");
    if (!QFileInfo(tool).isExecutable()) {
        state.SkipWithError("the companion tool is not built");
        return;
    }
    Link link;
    for (auto _ : state) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(tool, {QStringLiteral("next"), QStringLiteral("--socket"),
                             link.session->socketPath(), QStringLiteral("--until"),
                             Manager::kUpdateCurrentPlaying, QStringLiteral("--wait"),
                             QStringLiteral("5000")});
        while (process.state() != QProcess::NotRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            process.waitForFinished(0);
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!process.readAllStandardOutput().contains(Manager::kUpdateCurrentPlaying.toUtf8())) {
            state.SkipWithError("no reply");
            return;
        }
    }
}
BENCHMARK(BM_NextThroughTheCompanionTool)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("VELLARO_AUDIO_SINK", "fakesink");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
