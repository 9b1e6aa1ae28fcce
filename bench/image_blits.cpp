// Drawing a cached bitmap of a view into a window-sized image the way ImageView does (antialiased,
// smooth pixmap transform), in one piece and through RowBands. Qt's raster engine hands a drawing
// of 96 rows or more to its thread pool, which the program keeps to one thread; the process's
// CPU time (all threads) is the measure, with the pool's share as a counter.
#include "platform/ui/RowBands.h"
#include "platform/ui/WorkerThreads.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using vellaro::RowBands;

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A bitmap covering a canvas of the logical size at the ratio, opaque at one corner and
// mostly transparent at the other.
QImage bitmapOf(const QSize& logical, qreal ratio) {
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QLinearGradient gradient(0, 0, logical.width(), logical.height());
    gradient.setColorAt(0, QColor(200, 40, 30, 255));
    gradient.setColorAt(1, QColor(20, 60, 220, 40));
    QPainter(&image).fillRect(QRectF(QPointF(0, 0), QSizeF(logical)), gradient);
    return image;
}

enum class Way { OnePiece, Bands };

// Arguments: logical width, height, ratio in hundredths, opacity in hundredths, scaled (0/1).
template <Way way>
void BM_DrawBitmap(benchmark::State& state) {
    const QSize logical(int(state.range(0)), int(state.range(1)));
    const qreal ratio = state.range(2) / 100.0;
    const qreal opacity = state.range(3) / 100.0;
    const bool scaled = state.range(4) != 0;
    const QImage bitmap = bitmapOf(logical, ratio);
    QImage window(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    window.setDevicePixelRatio(ratio);
    window.fill(QColor(27, 18, 12));
    // A view drawn at 0.9 of its resting size, centred, as ImageView::drawScaled does.
    const QRectF whole(QPointF(0, 0), QSizeF(logical));
    const QRectF target = scaled ? QRectF(whole.width() * 0.05, whole.height() * 0.05,
                                          whole.width() * 0.9, whole.height() * 0.9)
                                 : whole;
    const QRectF source(QPointF(0, 0), QSizeF(bitmap.size()));
    const double processBefore = cpuSeconds(RUSAGE_SELF);
    const double threadBefore = cpuSeconds(RUSAGE_THREAD);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(opacity);
        const auto draw = [&] {
            if (scaled) {
                painter.drawImage(target, bitmap, source);
            } else {
                painter.drawImage(QPointF(0, 0), bitmap);
            }
        };
        if (way == Way::OnePiece) {
            draw();
        } else {
            RowBands::paint(painter, target.toAlignedRect().adjusted(-1, -1, 1, 1), draw);
        }
    }
    const double process = cpuSeconds(RUSAGE_SELF) - processBefore;
    const double thread = cpuSeconds(RUSAGE_THREAD) - threadBefore;
    state.counters["pool_us"] =
        benchmark::Counter((process - thread) * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["all_us"] =
        benchmark::Counter(process * 1e6, benchmark::Counter::kAvgIterations);
}

void sizes(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"w", "h", "dpr%", "opacity%", "scaled"});
    for (const auto& size : {std::pair{390, 844}, std::pair{1024, 1366}, std::pair{280, 280}}) {
        for (int ratio : {100, 150, 200}) {
            for (int opacity : {100, 50}) {
                for (int scaled : {0, 1}) {
                    bench->Args({size.first, size.second, ratio, opacity, scaled});
                }
            }
        }
    }
    bench->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(BM_DrawBitmap, Way::OnePiece)->Apply(sizes);
BENCHMARK_TEMPLATE(BM_DrawBitmap, Way::Bands)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    vellaro::WorkerThreads::limitPaintingHelpers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
