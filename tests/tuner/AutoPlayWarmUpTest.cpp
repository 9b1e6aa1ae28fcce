#include "tuner/AutoPlayWarmUp.h"

#include "catalogue/DataShared.h"
#include "platform/haptics/HapticFeedback.h"
#include "support/TestEnvironment.h"
#include "tuner/RadioMainViewControllerBase.h"

#include <gtest/gtest.h>

#include <functional>

namespace vellaro {
namespace {

using test::ScopedBundle;
using test::ScopedDefaults;

struct WarmUpCase {
    const char* name;
    std::function<void(UserDefaults&, DataShared&)> arrange;
    std::optional<QString> region;
    const char* expected;  // nullptr: nothing is warmed up
};

// The first FM station of the US fixture, and AM ones.
constexpr const char* kFirstFm = "http://a.example/806";
constexpr const char* kFirstAm = "http://a.example/am9995";
constexpr const char* kTopAm = "http://a.example/am17149";

void autoPlay(UserDefaults& defaults) {
    defaults.setObject(RadioMainViewControllerBase::kAutoPlayKey, true);
}

void settled(UserDefaults& defaults, const QString& country) {
    autoPlay(defaults);
    defaults.setObject(RadioMainViewControllerBase::kFirstGetCountryCodeKey, true);
    defaults.setObject(DataShared::kCurrentCountryCodeKey, country);
}

void rememberAm(DataShared& data, const QString& radioID) {
    std::vector<RadioObjectPtr> am = data.loadStationsAM();
    ASSERT_EQ(am.size(), 3u);
    RadioObject station = *am.back();
    station.radioID = radioID;
    data.saveCurrentPlaying(station);
}

TEST(AutoPlayWarmUp, NamesTheStationTheFirstLoadTunes) {
    const std::vector<WarmUpCase> cases = {
        {"auto-play off", [](UserDefaults&, DataShared&) {}, std::nullopt, nullptr},
        {"settled, nothing remembered",
         [](UserDefaults& d, DataShared&) { settled(d, QStringLiteral("US")); }, std::nullopt,
         kFirstFm},
        {"remembered and listed",
         [](UserDefaults& d, DataShared& data) {
             settled(d, QStringLiteral("US"));
             rememberAm(data, QStringLiteral("am-17149"));
         },
         std::nullopt, kTopAm},
        {"remembered, no longer listed: the first of its band",
         [](UserDefaults& d, DataShared& data) {
             settled(d, QStringLiteral("US"));
             rememberAm(data, QStringLiteral("gone"));
         },
         std::nullopt, kFirstAm},
        {"settled on a country without stations",
         [](UserDefaults& d, DataShared&) { settled(d, QStringLiteral("FR")); }, std::nullopt,
         nullptr},
        {"first run without a region: the fallback's lists",
         [](UserDefaults& d, DataShared&) { autoPlay(d); }, std::nullopt, kFirstFm},
        {"first run in an unsupported region", [](UserDefaults& d, DataShared&) { autoPlay(d); },
         QStringLiteral("xx"), kFirstFm},
        {"first run in another supported country: not known yet",
         [](UserDefaults& d, DataShared&) { autoPlay(d); }, QStringLiteral("de"), nullptr},
        {"first run in the fallback's own country",
         [](UserDefaults& d, DataShared&) { autoPlay(d); }, QStringLiteral("us"), kFirstFm},
    };
    for (const WarmUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDefaults defaults;
        ScopedBundle bundle;
        bundle.copyFixture("catalogue/radio_stations.plist", "radio_US.plist");
        DataShared data{defaults.defaults(), bundle.bundle(), HapticFeedback::shared()};
        c.arrange(defaults.defaults(), data);
        const std::optional<QUrl> url =
            AutoPlayWarmUp::stationUrl(data, defaults.defaults(), c.region);
        if (c.expected == nullptr) {
            EXPECT_FALSE(url.has_value()) << url->toString().toStdString();
        } else {
            ASSERT_TRUE(url.has_value());
            EXPECT_EQ(url->toString(), QString::fromLatin1(c.expected));
        }
    }
}

TEST(AutoPlayWarmUp, TheFirstRunCountryFollowsTheSupportedRegion) {
    const QStringList supported = {QStringLiteral("DE"), QStringLiteral("US")};
    EXPECT_EQ(RadioMainViewControllerBase::firstRunCountry(QStringLiteral("de"), supported), "DE");
    EXPECT_EQ(RadioMainViewControllerBase::firstRunCountry(QStringLiteral("FR"), supported), "US");
    EXPECT_EQ(RadioMainViewControllerBase::firstRunCountry(QString(), supported), "US");
    EXPECT_EQ(RadioMainViewControllerBase::firstRunCountry(std::nullopt, supported), "US");
}

}  // namespace
}  // namespace vellaro
