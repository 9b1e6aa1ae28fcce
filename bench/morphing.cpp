// Time per frame of a morphing label: one tick of the frame timer plus painting the label
// (and its particles) into an image, for a six-character text at 60 frames a second; and a
// whole title grown in with fonts at sizes not drawn before.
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

// A whole title morph as the launch screen shows it: a new label grows its title in from
// nothing with the fall effect, every frame painted, in a font no label has drawn before (the
// program's titles pass through sizes nothing has used yet). Fonts differ in face and hinting,
// so each iteration has a font of its own; there are as many iterations as fonts.
const QFont::Weight kWeights[] = {QFont::ExtraLight, QFont::Light, QFont::Normal,   QFont::Medium,
                                  QFont::DemiBold,   QFont::Bold,  QFont::ExtraBold};
const QFont::HintingPreference kHintings[] = {QFont::PreferDefaultHinting, QFont::PreferNoHinting,
                                              QFont::PreferVerticalHinting,
                                              QFont::PreferFullHinting};
constexpr int kFreshFonts = 7 * 4;

void growTitle(benchmark::State& state) {
    ManualClock clock;
    Clock::setShared(&clock);
    ManualFrameTimerSource frames(1.0 / 60.0);
    int next = 0;
    int painted = 0;
    for (auto _ : state) {
        QFont font(QStringLiteral("Dosis"));
        font.setWeight(kWeights[next % 7]);
        font.setHintingPreference(kHintings[next / 7 % 4]);
        font.setPixelSize(46);
        ++next;
        ZKMorphingLabel label(nullptr, &frames);
        label.setFont(font);
        label.resize(360, 80);
        label.setTextAlignment(Qt::AlignCenter);
        label.setTextColor(QColor(241, 231, 207));
        label.setMorphingEffect(ZKMorphingEffect::fall);
        label.setText(QStringLiteral("Vellaro Radio"));
        QImage canvas(label.size(), QImage::Format_ARGB32_Premultiplied);
        while (label.isMorphing()) {
            frames.tick();
            clock.advance(std::chrono::milliseconds(16));
            canvas.fill(Qt::transparent);
            label.render(&canvas);
            benchmark::DoNotOptimize(canvas.constBits());
            ++painted;
        }
    }
    state.counters["frames"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
    Clock::setShared(nullptr);
}

BENCHMARK(growTitle)->Iterations(kFreshFonts)->Unit(benchmark::kMillisecond);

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
