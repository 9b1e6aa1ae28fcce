#include "StoreFixture.h"

#include "catalogue/AlarmEntity.h"

namespace vellaro {
namespace {

using namespace std::chrono_literals;

class StoredAlarmsTest : public test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        openStore();
        ASSERT_TRUE(stops_.empty());
    }
};

TEST_F(StoredAlarmsTest, AlarmsComeNewestFirst) {
    EXPECT_TRUE(CoreDataShared::fetchAllAlarms().isEmpty());
    for (const char* id : {"one", "two", "three"}) {
        CoreDataShared::insertAlarm(
            CoreDataShared::makeAlarmObject(*station(QString::fromLatin1(id), 0)));
        clock_.advance(1s);
    }
    QStringList order;
    for (const ManagedObjectPtr& row : CoreDataShared::fetchAllAlarms()) {
        order.append(row->value(QStringLiteral("radioID")).toString());
    }
    EXPECT_EQ(order, (QStringList{"three", "two", "one"}));
}

TEST_F(StoredAlarmsTest, NewHolderCarriesTheStationAndFixedVolumes) {
    const RadioObjectPtr stations[] = {station(QStringLiteral("fm"), 0, QStringLiteral("Early")),
                                       station(QStringLiteral("am"), 1, QStringLiteral("Late"))};
    stations[1]->value = 1422;
    stations[1]->valueString.clear();
    for (const RadioObjectPtr& source : stations) {
        const AlarmEntityObject alarm = CoreDataShared::makeAlarmObject(*source);
        EXPECT_EQ(alarm.initial_volume, 10);
        EXPECT_EQ(alarm.target_volume, 100);
        EXPECT_EQ(alarm.gradually_time, 20);
        EXPECT_EQ(alarm.createDate, clock_.now());
        EXPECT_EQ(alarm.alarmDateTime, clock_.now());
        EXPECT_EQ(alarm.country, source->country);
        EXPECT_EQ(alarm.countrycode, source->countrycode);
        EXPECT_EQ(alarm.name, source->name);
        EXPECT_EQ(alarm.radio_type, source->radio_type);
        EXPECT_EQ(alarm.radioID, source->radioID);
        EXPECT_EQ(alarm.url, source->url);
        EXPECT_EQ(alarm.value, source->value);
        EXPECT_EQ(alarm.valueString, source->valueString);
    }
    // Constructed alone, the holder is empty at now.
    const AlarmEntityObject empty;
    EXPECT_EQ(empty.alarmDateTime, clock_.now());
    EXPECT_EQ(empty.createDate, clock_.now());
    EXPECT_EQ(empty.initial_volume + empty.target_volume + empty.gradually_time + empty.radio_type,
              0);
    EXPECT_TRUE(empty.name.isEmpty() && empty.radioID.isEmpty() && empty.url.isEmpty());
}

TEST_F(StoredAlarmsTest, InsertStoresTheHolderButStampsNow) {
    AlarmEntityObject alarm = CoreDataShared::makeAlarmObject(*station(QStringLiteral("wake"), 1));
    alarm.createDate = QDateTime::fromMSecsSinceEpoch(86400000);
    alarm.alarmDateTime = clock_.now().addSecs(8 * 3600);
    alarm.initial_volume = 25;
    clock_.advance(3min);

    const ManagedObjectPtr row = CoreDataShared::insertAlarm(alarm);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->objectID().isTemporary());
    EXPECT_FALSE(CoreDataShared::mainQueueContext()->hasChanges());

    const QList<ManagedObjectPtr> rows = CoreDataShared::fetchAllAlarms();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first(), row);
    auto stored = std::dynamic_pointer_cast<AlarmEntity>(row);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->createDate(), clock_.now());
    EXPECT_EQ(stored->alarmDateTime(), alarm.alarmDateTime);
    EXPECT_EQ(stored->initial_volume(), 25);
    EXPECT_EQ(stored->target_volume(), 100);
    EXPECT_EQ(stored->gradually_time(), 20);
    EXPECT_EQ(stored->radio_type(), 1);
    EXPECT_EQ(stored->radioID(), QStringLiteral("wake"));
    EXPECT_EQ(stored->name(), QStringLiteral("Radio"));
    EXPECT_EQ(stored->country(), QStringLiteral("Germany"));
    EXPECT_EQ(stored->countrycode(), QStringLiteral("DE"));
    EXPECT_EQ(stored->url(), QStringLiteral("http://127.0.0.1/wake"));
    EXPECT_EQ(stored->value(), 101.1);
    EXPECT_EQ(stored->valueString(), QStringLiteral("101.1"));
}

TEST_F(StoredAlarmsTest, AlarmBecomesAStationWithItsBandFromTheCode) {
    for (qint64 code : {0, 1, 2, 5}) {
        AlarmEntityObject alarm =
            CoreDataShared::makeAlarmObject(*station(QStringLiteral("s"), code));
        const ManagedObjectPtr row = CoreDataShared::insertAlarm(alarm);
        clock_.advance(1s);
        const RadioObjectPtr back = CoreDataShared::stationFromAlarm(row);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->radio_type, code);
        EXPECT_EQ(back->radio_typeString, bandForCode(code));
        EXPECT_EQ(back->radioID, QStringLiteral("s"));
        EXPECT_EQ(back->name, QStringLiteral("Radio"));
        EXPECT_EQ(back->url, QStringLiteral("http://127.0.0.1/s"));
        EXPECT_EQ(back->value, 101.1);
        EXPECT_EQ(back->valueString, QStringLiteral("101.1"));
        EXPECT_EQ(back->createDate, clock_.now());
    }
    // Any row with the station's attributes will do, a favourite too.
    CoreDataShared::insertFavorite(*station(QStringLiteral("fav"), 1));
    const RadioObjectPtr fromFavorite =
        CoreDataShared::stationFromAlarm(CoreDataShared::fetchAllFavorites().first());
    EXPECT_EQ(fromFavorite->radioID, QStringLiteral("fav"));
    EXPECT_EQ(fromFavorite->radio_typeString, CurrentRadioType::am);
}

TEST_F(StoredAlarmsTest, DeletingAnAlarmAndSavingRemovesIt) {
    const ManagedObjectPtr first = CoreDataShared::insertAlarm(
        CoreDataShared::makeAlarmObject(*station(QStringLiteral("a"), 0)));
    clock_.advance(1s);
    CoreDataShared::insertAlarm(CoreDataShared::makeAlarmObject(*station(QStringLiteral("b"), 0)));
    CoreDataShared::mainQueueContext()->deleteObject(first);
    CoreDataShared::saveContext();
    const QList<ManagedObjectPtr> rows = CoreDataShared::fetchAllAlarms();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->value(QStringLiteral("radioID")).toString(), QStringLiteral("b"));
}

}  // namespace
}  // namespace vellaro
