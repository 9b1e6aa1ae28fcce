// What a station change costs the now-playing entry: drawing the frequency artwork and writing
// it as the PNG that the desktop's media controls read; and reading a song-search answer.
#include "playback/LockScreenArtwork.h"
#include "playback/SongSearch.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using namespace vellaro;

void BM_DrawArtwork(benchmark::State& state) {
    const qint64 radioType = state.range(0);
    const QString digits = radioType == 2 ? QStringLiteral("225.648") : QStringLiteral("98.1");
    for (auto _ : state) {
        benchmark::DoNotOptimize(LockScreenArtwork::draw(digits, radioType));
    }
}
BENCHMARK(BM_DrawArtwork)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_DrawAndEncodePng(benchmark::State& state) {
    for (auto _ : state) {
        const QImage image = LockScreenArtwork::draw(QStringLiteral("98.1"), 0);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_DrawAndEncodePng)->Unit(benchmark::kMillisecond);

// The process's peak resident memory so far, from /proc/self/status (VmHWM), in MiB. Run one
// benchmark at a time (--benchmark_filter) to read its own peak.
double peakResidentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    return 0;
}

// The media controls' file as it was written: the whole picture drawn, then Qt's encoder at
// the quality used for it.
void BM_ArtworkPngWhole(benchmark::State& state) {
    qint64 size = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        LockScreenArtwork::draw(QStringLiteral("98.1"), 0).save(&buffer, "PNG", 80);
        size = buffer.size();
    }
    state.counters["png_bytes"] = double(size);
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_ArtworkPngWhole)->Unit(benchmark::kMillisecond);

// The same file written a band of rows at a time.
void BM_ArtworkPngInBands(benchmark::State& state) {
    qint64 size = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        LockScreenArtwork::writePng(QStringLiteral("98.1"), 0, buffer);
        size = buffer.size();
    }
    state.counters["png_bytes"] = double(size);
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_ArtworkPngInBands)->Unit(benchmark::kMillisecond);

void BM_ArtworkFromAnswer(benchmark::State& state) {
    // A full answer of 50 songs, as the service gives for a common title.
    QJsonArray results;
    for (int i = 0; i < 50; ++i) {
        results.append(QJsonObject{
            {"wrapperType", "track"},
            {"artistName", QString("Artist %1").arg(i)},
            {"trackName", QString("Song %1").arg(i)},
            {"collectionName", QString("Album %1").arg(i)},
            {"artworkUrl30", QString("https://is1.example.com/%1/30x30bb.jpg").arg(i)},
            {"artworkUrl60", QString("https://is1.example.com/%1/60x60bb.jpg").arg(i)},
            {"artworkUrl100", QString("https://is1.example.com/%1/100x100bb.jpg").arg(i)},
            {"previewUrl", QString("https://audio.example.com/%1.m4a").arg(i)},
            {"trackTimeMillis", 215000 + i},
        });
    }
    const QByteArray body =
        QJsonDocument(QJsonObject{{"resultCount", 50}, {"results", results}}).toJson();
    state.counters["bytes"] = double(body.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(SongSearch::artworkFromAnswer(body, 600));
    }
}
BENCHMARK(BM_ArtworkFromAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
