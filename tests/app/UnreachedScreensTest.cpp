#include "app/FavoriteViewController.h"
#include "app/FloatingPointHelpers.h"
#include "app/NetworkActivityManager.h"
#include "app/ViewController.h"
#include "platform/log/Console.h"
#include "platform/plist/PropertyList.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <numbers>

namespace vellaro {
namespace {

QVariantMap station(const QString& uuid, const QVariant& fm, const QVariant& am) {
    QVariantMap record{{"stationuuid", uuid}, {"name", "Station " + uuid}};
    if (fm.isValid()) {
        record.insert("frequency_FM", fm);
    }
    if (am.isValid()) {
        record.insert("frequency_AM", am);
    }
    return record;
}

// The console lines of loading the screen with the given "radio_CN" contents.
QStringList checkLines(const std::optional<QByteArray>& contents) {
    test::ScopedBundle bundle;
    if (contents) {
        bundle.write(QStringLiteral("radio_CN.plist"), *contents);
    }
    ConsoleCapture console;
    app::ViewController screen(bundle.bundle());
    screen.loadViewIfNeeded();
    return console.lines();
}

TEST(StationFileCheck, PrintsOnlyRecordsWithNeitherFrequency) {
    const QVariantList records = {
        station("fm", 88.1, QVariant()),
        station("am", 0.0, 1010.0),
        station("none", 0.0, 0.0),
        station("int-none", qint64(0), qint64(0)),
        station("no-am", 0.0, QVariant()),
        station("text-fm", QStringLiteral("0"), 0.0),
        QVariantMap{{"frequency_FM", 0.0}, {"frequency_AM", 0.0}},  // no uuid
    };
    EXPECT_EQ(checkLines(PropertyList::toXml(records)),
              QStringList({"item: none", "item: int-none"}));
    // Every record with a frequency: nothing.
    EXPECT_TRUE(checkLines(PropertyList::toXml(
                               QVariantList{station("a", 90.0, 0.0), station("b", 0.0, 600.0)}))
                    .isEmpty());
    // A missing file, and contents that are not a list of dictionaries: nothing.
    EXPECT_TRUE(checkLines(std::nullopt).isEmpty());
    EXPECT_TRUE(checkLines(PropertyList::toXml(QVariantMap{{"a", 1}})).isEmpty());
    EXPECT_TRUE(
        checkLines(PropertyList::toXml(QVariantList{station("x", 0.0, 0.0), QStringLiteral("y")}))
            .isEmpty());
    // Contents that are no property list at all.
    const QStringList broken = checkLines(QByteArray("<plist><dict><key>"));
    ASSERT_EQ(broken.size(), 1);
    EXPECT_TRUE(broken.front().startsWith(QStringLiteral("Error reading plist: ")));
}

TEST(FloatingPointHelpers, AnglesAndTruncation) {
    constexpr double pi = std::numbers::pi;
    struct AngleRow {
        double radians;
        double degrees;
    };
    for (const AngleRow& row : {AngleRow{-pi / 2, 270}, AngleRow{pi, 180}, AngleRow{0, 0},
                                AngleRow{-pi, 180}, AngleRow{pi / 4, 45}}) {
        EXPECT_NEAR(radiansToDegrees(row.radians), row.degrees, 1e-12);
    }
    EXPECT_DOUBLE_EQ(degreesToRadians(180.0), pi);
    EXPECT_FLOAT_EQ(degreesToRadians(90.0f), std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(radiansToDegrees(-std::numbers::pi_v<float> / 2), 270.0f);

    struct TruncRow {
        double value;
        int places;
        double result;
    };
    const TruncRow rows[] = {
        {3.14159, 2, 3.14}, {-1.25, 1, -1.3}, {3.99, 0, 3.0},     {-3.01, 0, -4.0},
        {2.5, 3, 2.5},      {0.123456789, 6, 0.123456}, {7.0, 18, 7.0},
    };
    for (const TruncRow& row : rows) {
        SCOPED_TRACE(row.value);
        const std::optional<double> result = truncatedToPlaces(row.value, row.places);
        ASSERT_TRUE(result);
        EXPECT_NEAR(*result, row.result, 1e-12);
    }
    EXPECT_FLOAT_EQ(*truncatedToPlaces(3.14159f, 2), 3.14f);
    // Places where ten to their power leaves the 64-bit integers are refused.
    for (int places : {-1, 19, 40}) {
        EXPECT_FALSE(truncatedToPlaces(1.5, places)) << places;
    }
}

TEST(UnreachedScreens, FavoritesScreenAndActivityManagerAreInertObjects) {
    app::FavoriteViewController favorites;
    EXPECT_NE(favorites.view(), nullptr);
    EXPECT_TRUE(favorites.view()->children().isEmpty());
    app::NetworkActivityManager manager;
    EXPECT_EQ(manager.metaObject()->propertyCount(), QObject::staticMetaObject.propertyCount());
}

}  // namespace
}  // namespace vellaro
