// Time per frame of a morphing label: one tick of the frame timer plus painting the label
// (and its particles) into an image, for a six-character text at 60 frames a second.
#include "components/morphing/ZKMorphingLabel.h"
#include "platform/display/ManualFrameTimerSource.h"
#include "platform/fonts/Fonts.h"
#include "platform/time/ManualClock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <chrono>
#include <memory>

namespace {

using namespace vellaro;

void morphFrame(benchmark::State& state) {
    const auto effect = static_cast<ZKMorphingEffect>(state.range(0));
    state.SetLabel(description(effect).toStdString());
    ManualClock clock;
    Clock::setShared(&clock);
    ManualFrameTimerSource frames(1.0 / 60.0);
    {
        ZKMorphingLabel label(nullptr, &frames);
        label.random().setSeed(1);
        QFont font = Fonts::named(QStringLiteral("Digital Display Regular"), 0);
        font.setPixelSize(40);
        label.setFont(font);
        label.resize(320, 80);
        label.setTextAlignment(Qt::AlignHCenter);
        label.setTextColor(Qt::white);
        label.setMorphingEffect(effect);
        label.setMorphingEnabled(false);
        label.setText(QStringLiteral("104.35"));
        label.setMorphingEnabled(true);
        QImage canvas(label.size(), QImage::Format_ARGB32_Premultiplied);
        const QString texts[] = {QStringLiteral("98.650"), QStringLiteral("104.35")};
        int next = 0;
        for (auto _ : state) {
            if (!label.isMorphing()) {
                label.setText(texts[next]);
                next = 1 - next;
            }
            frames.tick();
            clock.advance(std::chrono::milliseconds(16));
            canvas.fill(Qt::transparent);
            label.render(&canvas);
            benchmark::DoNotOptimize(canvas.constBits());
        }
    }
    Clock::setShared(nullptr);
}

BENCHMARK(morphFrame)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
