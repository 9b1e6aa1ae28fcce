// Favourites in the store: 1,000 inserted one by one (each saved, as the favourite button
// does) and fetched newest first, in a cold context and again in a warm one.
#include "catalogue/CoreDataShared.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/log/Console.h"
#include "platform/widgets/WidgetCenter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace vellaro;

constexpr int kFavorites = 1000;

class QuietWidgetCenter : public WidgetCenter {
public:
    void reloadAllTimelines() override {}
};

class Store {
public:
    Store() {
        instance_ = std::make_unique<CoreDataShared>(SharedContainer(dir_.path(), QString()),
                                                     ResourceBundle::main(), widgets_,
                                                     [](const StoreError&) { std::abort(); });
        CoreDataShared::setShared(instance_.get());
    }
    ~Store() {
        CoreDataShared::setShared(nullptr);
        instance_.reset();
    }
    void reopen() {
        CoreDataShared::setShared(nullptr);
        instance_.reset();
        instance_ = std::make_unique<CoreDataShared>(SharedContainer(dir_.path(), QString()),
                                                     ResourceBundle::main(), widgets_,
                                                     [](const StoreError&) { std::abort(); });
        CoreDataShared::setShared(instance_.get());
    }

private:
    QTemporaryDir dir_;
    QuietWidgetCenter widgets_;
    std::unique_ptr<CoreDataShared> instance_;
};

RadioObjectPtr station(int i) {
    return RadioObject::init(QStringLiteral("Germany"), QStringLiteral("DE"),
                             QStringLiteral("Station %1").arg(i), i % 3,
                             currentRadioTypeFromRaw(i % 3), QStringLiteral("id-%1").arg(i),
                             QStringLiteral("http://127.0.0.1/%1").arg(i), 87.5 + i * 0.1,
                             QString::number(87.5 + i * 0.1));
}

void insertAll() {
    for (int i = 0; i < kFavorites; ++i) {
        CoreDataShared::insertFavorite(*station(i));
    }
}

void BM_InsertFavoritesEachSaved(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<Store>();
        state.ResumeTiming();
        insertAll();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFavorites);
}

void BM_FetchFavoritesCold(benchmark::State& state) {
    Store store;
    insertAll();
    for (auto _ : state) {
        state.PauseTiming();
        store.reopen();
        state.ResumeTiming();
        const auto rows = CoreDataShared::fetchAllFavorites();
        if (rows.size() != kFavorites) {
            state.SkipWithError("wrong row count");
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_FetchFavoritesWarm(benchmark::State& state) {
    Store store;
    insertAll();
    CoreDataShared::fetchAllFavorites();
    for (auto _ : state) {
        const auto rows = CoreDataShared::fetchAllFavorites();
        benchmark::DoNotOptimize(rows.data());
    }
}

BENCHMARK(BM_InsertFavoritesEachSaved)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FetchFavoritesCold)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FetchFavoritesWarm)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Console::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
