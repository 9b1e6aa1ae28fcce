// One call of the dial's did-scroll handling on AM (1,181 ticks, 500 stations) while the user
// drags: a new tick (needle, station scan, player stop, haptic, several-stations button, cell
// layout) and a move within the same tick.
#include "catalogue/DataShared.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/haptics/HapticFeedback.h"
#include "platform/media/MediaOutput.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/plist/PropertyList.h"
#include "platform/reachability/FakeReachability.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"
#include "playback/Player.h"
#include "playback/PlayerManager.h"
#include "tuner/RadioMainViewController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vellaro;

void runEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ResourceBundle> bundle;
    std::unique_ptr<DataShared> data;
    NotificationCenter center;
    std::unique_ptr<Player> player;
    std::unique_ptr<PlayerManager> manager;
    std::unique_ptr<RadioMainViewController> screen;
    Window window;

    Fixture() {
        QVariantList records;
        for (int i = 0; i < 500; ++i) {
            records.append(QVariantMap{{"name", QString("Station %1").arg(i)},
                                       {"country", "Benchland"},
                                       {"countrycode", "US"},
                                       {"stationuuid", QString("uuid-%1").arg(i)},
                                       {"url_resolved", QString("http://127.0.0.1:9/%1").arg(i)},
                                       {"frequency_AM", 531.0 + (i * 7) % 1170}});
        }
        QFile file(dir.filePath("radio_US.plist"));
        file.open(QIODevice::WriteOnly);
        file.write(PropertyList::toXml(records));
        file.close();
        defaults = std::make_unique<UserDefaults>(dir.filePath("bench.conf"));
        bundle = std::make_unique<ResourceBundle>(dir.path());
        ResourceBundle::setMain(bundle.get());
        data = std::make_unique<DataShared>(*defaults, *bundle, HapticFeedback::shared());
        // The last station played was on AM, so the screen starts on the AM band.
        data->saveCurrentPlaying(*data->loadStationsAM().front());
        MediaOutput output;
        output.audioSink = QStringLiteral("fakesink");
        player = std::make_unique<Player>(
            output, std::make_shared<FakeReachability>(reachability::kReachable), center);
        manager = std::make_unique<PlayerManager>(*player);
        screen = std::make_unique<RadioMainViewController>(*data, *manager, *defaults);
        window.resize(390, 844);
        window.setRootViewController(screen.get());
        window.makeKeyAndVisible();
        runEventsFor(800);
    }
    ~Fixture() {
        window.setRootViewController(nullptr);
        ResourceBundle::setMain(nullptr);
    }

    // Puts the dial into the user's drag, as a finger that has started to move would.
    bool beginDrag() {
        CollectionView* dial = screen->collectionview;
        dial->scroller()->handleInput(QScroller::InputPress, QPointF(145, 40), 0);
        dial->scroller()->handleInput(QScroller::InputMove, QPointF(95, 40), 200);
        runEventsFor(50);
        return dial->isDragging();
    }
};

void BM_DidScrollNewTickWhileDraggingAm(benchmark::State& state) {
    Fixture fixture;
    if (fixture.screen->currentModeType != CurrentRadioType::am || !fixture.beginDrag()) {
        state.SkipWithError("the dial is not in an AM drag");
        return;
    }
    CollectionView* dial = fixture.screen->collectionview;
    double x = 0;
    for (auto _ : state) {
        x = x >= 11000 ? 0 : x + 10;  // the next tick each time
        dial->setContentOffset(QPointF(x, 0));
    }
    state.counters["ticks"] = dial->numberOfItems(0);
    state.counters["stations"] = static_cast<double>(fixture.screen->arrayRadios_AM.size());
}
BENCHMARK(BM_DidScrollNewTickWhileDraggingAm)->Unit(benchmark::kMicrosecond);

void BM_DidScrollSameTickWhileDraggingAm(benchmark::State& state) {
    Fixture fixture;
    if (!fixture.beginDrag()) {
        state.SkipWithError("the dial is not in a drag");
        return;
    }
    CollectionView* dial = fixture.screen->collectionview;
    int i = 0;
    for (auto _ : state) {
        dial->setContentOffset(QPointF(5000 + (++i % 8), 0));  // within one tick
    }
}
BENCHMARK(BM_DidScrollSameTickWhileDraggingAm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("VELLARO_AUDIO_SINK", "fakesink");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
