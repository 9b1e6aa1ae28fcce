#include "app/ApplicationShell.h"

#include "../catalogue/StoreFixture.h"
#include "catalogue/RadioWidgetEntity.h"

namespace vellaro {
namespace {

class TerminationWidgetRecord : public test::StoreFixture {};

// On the way out the record says nothing plays, while the station it showed stays.
TEST_F(TerminationWidgetRecord, ClearsFlagsKeepsStationAndReloadsTimelines) {
    openStore();
    RadioWidgetEntityObject row;
    row.radio_name = QStringLiteral("Radio Eins");
    row.radio_country = QStringLiteral("Germany");
    row.radio_countrycode = QStringLiteral("DE");
    row.radio_value = 95.8;
    row.radio_type = 0;
    row.current_volume = 0.4f;
    row.is_active_sleep = true;
    row.is_active_alarm = true;
    row.is_radio_playing = true;
    row.alarmDateTime = clock_.now().addSecs(-7200);
    CoreDataShared::insertWidgetState(row);
    const int reloadsBefore = widgets_.reloads;

    const AppDelegate::Links links = ApplicationShell::programLinks();
    ASSERT_TRUE(links.updateWidgetOnTermination);
    links.updateWidgetOnTermination(QStringLiteral("FR"));

    const QList<ManagedObjectPtr> rows = CoreDataShared::fetchWidgetStates();
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap values = valuesOf(rows.first());
    EXPECT_FLOAT_EQ(values.value("current_volume").toFloat(), 1.0f);
    EXPECT_FALSE(values.value("is_active_sleep").toBool());
    EXPECT_FALSE(values.value("is_active_alarm").toBool());
    EXPECT_FALSE(values.value("is_radio_playing").toBool());
    EXPECT_EQ(values.value("alarmDateTime").toDateTime(), clock_.now());
    EXPECT_EQ(values.value("radio_name").toString(), "Radio Eins");
    EXPECT_EQ(values.value("radio_countrycode").toString(), "DE");
    EXPECT_DOUBLE_EQ(values.value("radio_value").toDouble(), 95.8);
    EXPECT_EQ(widgets_.reloads, reloadsBefore + 1);
    EXPECT_TRUE(stops_.empty());
}

}  // namespace
}  // namespace vellaro
