// CPU that the alarm services cost while they run: a sleep countdown ticking 100 times a
// second, the keep-alive silent loop, and an idle event loop for comparison. Each runs for
// $VELLARO_BENCH_SECONDS (60 by default) on the real clock and reports the process's CPU time
// as a share of one core.
#include "alarm/SleepManager.h"
#include "alarm/SleepManagerDelegate.h"
#include "alarm/SlientMusicManager.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/sound/AudioPlayer.h"
#include "platform/time/SystemClock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <ctime>

namespace vellaro {
namespace {

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int benchSeconds() {
    const int given = qEnvironmentVariableIntValue("VELLARO_BENCH_SECONDS");
    return given > 0 ? given : 60;
}

// Runs the event loop for the bench's length and reports CPU as a share of one core.
void runAndReport(benchmark::State& state) {
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(benchSeconds() * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = double(wall.elapsed()) / 1000.0;
    const double cpu = processCpuSeconds() - cpuBefore;
    state.SetIterationTime(seconds);
    state.counters["wall_s"] = seconds;
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / seconds;
}

// Does what the main screen's fade does with each report: one value and a little arithmetic.
class FadeDelegate : public SleepManagerDelegate {
public:
    void updatecurentTimeValueWithCurrentTimeValueX(double x) override {
        ++reports;
        volume = x > 0 ? x / total : 0;
    }
    void timerDidUpdateCounterValueWithNewValue(int) override { ++counters; }
    double total = 1;
    double volume = 1;
    long reports = 0;
    long counters = 0;
};

void BM_IdleEventLoop(benchmark::State& state) {
    for (auto _ : state) {
        runAndReport(state);
    }
}
BENCHMARK(BM_IdleEventLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SleepCountdown(benchmark::State& state) {
    SystemClock clock;
    SleepManager sleep(clock);
    FadeDelegate fade;
    fade.total = 3600;
    sleep.delegate = &fade;
    for (auto _ : state) {
        sleep.startCountdown(3600, 1.0);
        runAndReport(state);
        sleep.switchOff();
    }
    state.counters["value_reports"] = double(fade.reports);
    state.counters["reports_per_s"] = double(fade.reports) / state.counters["wall_s"];
}
BENCHMARK(BM_SleepCountdown)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SilentLoop(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("VELLARO_AUDIO_SINK")) {
        // Plays in real time without a sound card; set the variable to measure a real sink.
        qputenv("VELLARO_AUDIO_SINK", "fakesink sync=true");
    }
    SlientMusicManager music(ResourceBundle::main());
    for (auto _ : state) {
        music.playSilentMusic();
        if (music.player() == nullptr) {
            state.SkipWithError("silentMusic.mp3 not found");
            return;
        }
        runAndReport(state);
    }
    state.counters["passes"] = double(music.player()->completedPasses());
}
BENCHMARK(BM_SilentLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vellaro

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
