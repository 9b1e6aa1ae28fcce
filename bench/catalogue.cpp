// Loading one country's catalogue and finding the station under a dial tick.
#include "catalogue/DataShared.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/haptics/HapticFeedback.h"
#include "platform/plist/PropertyList.h"
#include "tuner/DialTables.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vellaro;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ResourceBundle> bundle;
    std::unique_ptr<DataShared> data;

    Fixture() {
        QVariantList records;
        for (int i = 0; i < 2000; ++i) {
            QVariantMap record{{"name", QString(" Station %1\n").arg(i)},
                               {"country", "Benchland"},
                               {"countrycode", "BE"},
                               {"stationuuid", QString("uuid-%1").arg(i)},
                               {"url_resolved", QString("https://stream.example/%1").arg(i)}};
            if (i % 2 == 0) {
                record.insert("frequency_FM", 87.5 + (i % 200) * 0.1);
            } else {
                record.insert("frequency_AM", 531.0 + (i * 7) % 1170);
            }
            records.append(record);
        }
        QFile plist(dir.filePath("radio_BE.plist"));
        plist.open(QIODevice::WriteOnly);
        plist.write(PropertyList::toXml(records));
        plist.close();

        QJsonArray dab;
        const auto& channels = DialTables::dabChannelFrequencies();
        for (int i = 0; i < 300; ++i) {
            const double value = channels[static_cast<size_t>(i) % channels.size()];
            dab.append(QJsonObject{{"name", QString("DAB %1").arg(i)},
                                   {"url_resolved", QString("https://dab.example/%1").arg(i)},
                                   {"radioID", QString("dab-%1").arg(i)},
                                   {"value", value},
                                   {"valueString", QString::asprintf("%.3f", value)},
                                   {"country", "Benchland"},
                                   {"countrycode", "BE"}});
        }
        QFile json(dir.filePath("DAB_BE.json"));
        json.open(QIODevice::WriteOnly);
        json.write(QJsonDocument(dab).toJson());
        json.close();

        defaults = std::make_unique<UserDefaults>(dir.filePath("bench.conf"));
        defaults->setObject(DataShared::kCurrentCountryCodeKey, "BE");
        bundle = std::make_unique<ResourceBundle>(dir.path());
        data = std::make_unique<DataShared>(*defaults, *bundle, HapticFeedback::shared());
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_LoadCountryFmAmDab(benchmark::State& state) {
    DataShared& data = *fixture().data;
    for (auto _ : state) {
        auto fm = data.loadStationsFM();
        auto am = data.loadStationsAM();
        auto dab = data.loadStationsDAB();
        benchmark::DoNotOptimize(fm.size() + am.size() + dab.size());
    }
}
BENCHMARK(BM_LoadCountryFmAmDab)->Unit(benchmark::kMillisecond);

void BM_StationOnTickAm(benchmark::State& state) {
    DataShared& data = *fixture().data;
    const auto am = data.loadStationsAM();
    DialTables dial;
    dial.build();
    size_t row = 0;
    for (auto _ : state) {
        const double tick = dial.arrayFrequency_AM[row];
        benchmark::DoNotOptimize(
            DialTables::stationOnTickWhileDragging(am, CurrentRadioType::am, tick));
        row = (row + 37) % dial.arrayFrequency_AM.size();
    }
}
BENCHMARK(BM_StationOnTickAm);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
