#include "platform/usernotifications/UserTimerScheduler.h"

#include "platform/log/Console.h"
#include "platform/time/ManualClock.h"
#include "platform/usernotifications/DesktopNotificationServer.h"
#include "platform/usernotifications/NotificationRecordFile.h"
#include "platform/usernotifications/UserNotificationCenter.h"
#include "support/PrivateSessionBus.h"
#include "support/RecordingNotificationServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>

namespace vellaro {
namespace {

// Records the commands and answers with the exit code chosen per program.
class RecordingRunner : public CommandRunner {
public:
    Result run(const QString& program, const QStringList& arguments) override {
        commands.append(QStringList{program} + arguments);
        return {program == "systemctl" && arguments.contains("show") ? managerExit : 0, {}};
    }
    int managerExit = 0;
    QList<QStringList> commands;
};

TEST(UserTimerScheduler, ArmsATransientTimerThatRunsTheHelperWithOnlyTheKey) {
    RecordingRunner runner;
    UserTimerScheduler timers(runner, "/opt/vellaro/bin/vellaro-notify",
                              "/home/u/.local/share/vellaro/notifications.json");
    const QString identifier = QStringLiteral("st-1; $(rm -rf ~) %h");
    const QDateTime at(QDate(2026, 3, 11), QTime(6, 30), Qt::UTC);
    timers.arm(identifier, at);
    const QString unit = UserTimerScheduler::unitNameFor(identifier);
    EXPECT_TRUE(QRegularExpression("^vellaro-notification-[0-9a-f]{24}$").match(unit).hasMatch());
    ASSERT_EQ(runner.commands.size(), 3);
    EXPECT_EQ(runner.commands[0],
              (QStringList{"systemctl", "--user", "show", "--property=Version"}));
    EXPECT_EQ(runner.commands[1], (QStringList{"systemctl", "--user", "stop", unit + ".timer"}));
    EXPECT_EQ(
        runner.commands[2],
        (QStringList{"systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit,
                     "--description=Vellaro notification", "--on-calendar=2026-03-11 06:30:00 UTC",
                     "--timer-property=AccuracySec=1s",
                     "--setenv=VELLARO_NOTIFICATION_RECORD=/home/u/.local/share/vellaro/"
                     "notifications.json",
                     "/opt/vellaro/bin/vellaro-notify", "--deliver",
                     UserTimerScheduler::keyFor(identifier)}));
    timers.disarm(identifier);
    EXPECT_EQ(runner.commands.last(),
              (QStringList{"systemctl", "--user", "stop", unit + ".timer"}));
    EXPECT_NE(UserTimerScheduler::keyFor("a"), UserTimerScheduler::keyFor("b"));
}

TEST(UserTimerScheduler, WithoutAUserManagerItSaysSoOnceAndRunsNothingElse) {
    RecordingRunner runner;
    runner.managerExit = 1;
    UserTimerScheduler timers(runner, "helper", "record");
    ConsoleCapture console;
    timers.arm("a", QDateTime::currentDateTime().addSecs(60));
    timers.arm("b", QDateTime::currentDateTime().addSecs(60));
    timers.disarm("a");
    EXPECT_EQ(runner.commands.size(), 1);
    EXPECT_EQ(console.lines().count(
                  "No user service manager: notifications are delivered only while Vellaro runs"),
              1);
}

// The helper that the timers run delivers from the record while the program is closed.
TEST(UserTimerScheduler, TheHelperDeliversTheKeyedRequestFromTheRecord) {
    test::PrivateSessionBus bus;
    test::RecordingNotificationServer server(bus.connect("server"), {"body", "actions"});
    ASSERT_TRUE(server.registered());
    test::TempFolder folder;
    const QString path = folder.filePath("notifications.json");
    NotificationRecordFile(path).update([](NotificationRecord& r) {
        r.categories = {{"later", {{"action_stop", "Stop", false}}}};
        for (const QString& id : {QStringLiteral("due-later"), QStringLiteral("other")}) {
            NotificationRequest request;
            request.identifier = id;
            request.content.title = "Wake " + id;
            request.content.categoryIdentifier = "later";
            request.trigger = NotificationTrigger::interval(3600, false);
            const QDateTime now = QDateTime::currentDateTime();
            r.pending.append({request, now, now.addSecs(3600)});
        }
        return true;
    });

    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    env.insert("VELLARO_NOTIFICATION_RECORD", path);
    helper.setProcessEnvironment(env);
    helper.start(UserTimerScheduler::defaultHelperProgram(),
                 {"--deliver", UserTimerScheduler::keyFor("due-later")});
    ASSERT_TRUE(helper.waitForFinished(20000)) << helper.errorString().toStdString();
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
    ASSERT_TRUE(server.waitForCalls(1));
    EXPECT_EQ(server.calls().front().summary, "Wake due-later");
    EXPECT_EQ(server.calls().front().actions, (QStringList{"action_stop", "Stop"}));
    const NotificationRecord after = NotificationRecordFile(path).read();
    ASSERT_EQ(after.pending.size(), 1);
    EXPECT_EQ(after.pending.first().request.identifier, "other");
    ASSERT_EQ(after.delivered.size(), 1);
    EXPECT_EQ(after.delivered.first().serverId, server.calls().front().id);

    // A key that is not one is refused.
    helper.start(UserTimerScheduler::defaultHelperProgram(), {"--deliver", "$(reboot)"});
    ASSERT_TRUE(helper.waitForFinished(20000));
    EXPECT_EQ(helper.exitCode(), 2);
}

// Where the test machine runs a user service manager, a real transient timer is armed and
// removed again.
TEST(UserTimerScheduler, ARealTransientTimerWhereAUserManagerRuns) {
    ProcessCommandRunner runner;
    if (runner.run("systemctl", {"--user", "show", "--property=Version"}).exitCode != 0) {
        GTEST_SKIP() << "no user service manager on this machine";
    }
    UserTimerScheduler timers(runner, "/bin/true", "/nonexistent/notifications.json");
    const QString identifier =
        "vellaro-test-" + QString::number(QCoreApplication::applicationPid());
    timers.arm(identifier, QDateTime::currentDateTime().addDays(1));
    const QString unit = UserTimerScheduler::unitNameFor(identifier) + ".timer";
    EXPECT_EQ(runner.run("systemctl", {"--user", "is-active", unit}).output, "active");
    timers.disarm(identifier);
    EXPECT_NE(runner.run("systemctl", {"--user", "is-active", unit}).output, "active");
}

}  // namespace
}  // namespace vellaro
