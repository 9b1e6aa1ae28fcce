#include "alarm/AlarmManager.h"

#include "AlarmRecords.h"
#include "NotificationTestRig.h"
#include "platform/log/Console.h"

namespace vellaro {
namespace {

class AlarmManagerTest : public test::NotificationTestRig {
protected:
    bool schedule(AlarmManager& alarms, const ManagedObjectPtr& record) {
        std::promise<bool> done;
        alarms.scheduleAlarmNotification(record, [&done](bool ok) { done.set_value(ok); });
        return done.get_future().get();
    }

    test::AlarmRecords records;
};

TEST_F(AlarmManagerTest, TheWakeUpNotificationOfARecord) {
    startServer();
    openCentre();
    AlarmManager alarms(*manager);
    const QDateTime at(QDate(2026, 3, 11), QTime(6, 30, 45));
    const ManagedObjectPtr alarm =
        records.alarm(test::AlarmRecords::station("st-1", "http://127.0.0.1:9/one"), at);
    ASSERT_TRUE(schedule(alarms, alarm));

    const NotificationRecord saved = record();
    ASSERT_EQ(saved.pending.size(), 1);
    const NotificationRequest& r = saved.pending.first().request;
    EXPECT_EQ(r.identifier, "st-1");
    EXPECT_EQ(r.content.title, "Wake up with your Vellaro");
    EXPECT_EQ(r.content.subtitle, "Radio Eins");
    EXPECT_EQ(r.content.body, "Playing Radio Eins");
    EXPECT_EQ(r.content.categoryIdentifier, "categryIdentiferLater");
    EXPECT_EQ(r.content.sound, NotificationSound::defaultCriticalSound(0.1F));
    EXPECT_EQ(r.trigger, NotificationTrigger::calendar({2026, 3, 11, 6, 30, {}, {}}, false));
    EXPECT_EQ(saved.pending.first().fireDate, QDateTime(at.date(), QTime(6, 30)));

    // The nine details, with their types, as they come back from the record file.
    const QVariantMap info = r.content.userInfo;
    EXPECT_EQ(info.keys(), (QStringList{"alarmDateTime", "country", "countrycode", "name",
                                        "radioID", "radio_type", "url", "value", "valueString"}));
    EXPECT_EQ(info.value("alarmDateTime").toDateTime(), at);
    EXPECT_EQ(info.value("alarmDateTime").typeId(), QMetaType::QDateTime);
    EXPECT_EQ(info.value("country").toString(), "Germany");
    EXPECT_EQ(info.value("countrycode").toString(), "DE");
    EXPECT_EQ(info.value("name").toString(), "Radio Eins");
    EXPECT_EQ(info.value("radioID").toString(), "st-1");
    EXPECT_EQ(info.value("radio_type").toInt(), 0);
    EXPECT_TRUE(info.value("radio_type").canConvert<qint64>());
    EXPECT_NE(info.value("radio_type").typeId(), QMetaType::QString);
    EXPECT_EQ(info.value("url").toString(), "http://127.0.0.1:9/one");
    EXPECT_DOUBLE_EQ(info.value("value").toDouble(), 95.8);
    EXPECT_EQ(info.value("value").typeId(), QMetaType::Double);
    EXPECT_EQ(info.value("valueString").toString(), "95.8");
    EXPECT_EQ(AlarmManager::makeAlarmUserInfo(*alarm).value("radio_type").typeId(), QMetaType::Int);
}

TEST_F(AlarmManagerTest, TheSoundVolumeIsTheRecordsPercentageClamped) {
    startServer();
    openCentre();
    AlarmManager alarms(*manager);
    const struct {
        qint64 percent;
        float volume;
    } rows[] = {{10, 0.1F}, {55, 0.55F}, {100, 1.0F}, {250, 1.0F}, {-20, 0.0F}};
    for (const auto& row : rows) {
        const QString id = QStringLiteral("v%1").arg(row.percent);
        ASSERT_TRUE(schedule(alarms, records.alarm(test::AlarmRecords::station(id, "http://x"),
                                                   clock.now().addSecs(3600), row.percent)));
        for (const PendingNotification& p : record().pending) {
            if (p.request.identifier == id) {
                ASSERT_TRUE(p.request.content.sound.has_value());
                EXPECT_FLOAT_EQ(p.request.content.sound->volume, row.volume) << row.percent;
                EXPECT_TRUE(p.request.content.sound->critical);
            }
        }
    }
}

TEST_F(AlarmManagerTest, AtTheLimitTheCompletionGetsFalseAndTheErrorIsPrinted) {
    startServer();
    prefill(4, 60);
    openCentre();
    AlarmManager alarms(*manager);
    ConsoleCapture console;
    EXPECT_FALSE(schedule(alarms, records.alarm(test::AlarmRecords::station("full", "http://x"),
                                                clock.now().addSecs(60))));
    EXPECT_TRUE(console.contains("error: The limit of 64"));
    EXPECT_FALSE(allIdentifiers().contains("full"));
}

TEST_F(AlarmManagerTest, RemovalWithAnEmptyListTakesExactlyTheStationsIdentifier) {
    startServer();
    openCentre();
    AlarmManager alarms(*manager);
    const ManagedObjectPtr alarm =
        records.alarm(test::AlarmRecords::station("st-2", "http://x"), clock.now().addSecs(3600));
    ASSERT_TRUE(schedule(alarms, alarm));
    for (const char* other : {"st-2-1", "st-3"}) {
        ASSERT_EQ(add(request(other, clock.now().addSecs(3600))), std::nullopt);
    }
    alarms.removeAlarmNotifications(alarm, {});
    EXPECT_EQ(allIdentifiers(), (QStringList{"st-2-1", "st-3"}));
    alarms.removeAlarmNotifications(alarm, {1, 7});
    EXPECT_EQ(allIdentifiers(), QStringList{"st-3"});
}

TEST_F(AlarmManagerTest, PermissionIsTrueOnlyWhenAServerAnswers) {
    for (const bool withServer : {true, false}) {
        useServer(withServer);
        openCentre();
        AlarmManager alarms(*manager);
        std::promise<bool> allowed;
        alarms.checkNotificationPermission([&allowed](bool ok) { allowed.set_value(ok); });
        EXPECT_EQ(allowed.get_future().get(), withServer);
        closeCentre();
    }
}

}  // namespace
}  // namespace vellaro
