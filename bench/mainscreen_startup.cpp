// Start-up: from starting the program to the first painted main screen (offscreen; after the
// launch screen has handed over), measured
// from outside as the time until the program, told to quit after that first paint, has ended.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString programPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/vellaro");
}

void BM_StartUpToFirstPaintedMainScreen(benchmark::State& state) {
    if (!QFileInfo(programPath()).isExecutable()) {
        state.SkipWithError("the program is not built");
        return;
    }
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VELLARO_AUDIO_SINK"), QStringLiteral("fakesink"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(programPath(), {QStringLiteral("--quit-after-first-paint")});
        process.waitForFinished(30000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (process.exitCode() != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}
BENCHMARK(BM_StartUpToFirstPaintedMainScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
