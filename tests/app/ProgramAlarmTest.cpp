#include "ProgramEnvironment.h"
#include "catalogue/CoreDataShared.h"
#include "platform/bundle/ResourceBundle.h"
#include "support/ImageMeasures.h"
#include "support/ScopedStore.h"
#include "support/StreamServer.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// The program's store under the home folder, the shared one while alive.
struct ProgramStore {
    explicit ProgramStore(const test::TempFolder& home)
        : store(SharedContainer(home.filePath("data"), QStringLiteral("vellaro-shared")), resources,
                widgets, [](const StoreError&) {}) {
        CoreDataShared::setShared(&store);
    }
    ~ProgramStore() { CoreDataShared::setShared(nullptr); }

    test::CountingWidgets widgets;
    ResourceBundle resources{QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR)};
    CoreDataShared store;
};

// An alarm stored a few seconds ahead rings in the program started as a user would: the main
// screen arms it when it loads, the station plays from the loopback stream server and the
// wake-up screen covers the main screen.
TEST(ProgramAlarm, AStoredAlarmRingsAfterStartUp) {
    test::TempFolder home;
    test::StreamServer server;
    const QDateTime ringsAt = QDateTime::currentDateTime().addSecs(10);
    {
        const ProgramStore store(home);
        const RadioObjectPtr station = RadioObject::init(
            QStringLiteral("United States"), QStringLiteral("US"), QStringLiteral("Wake FM"), 0,
            CurrentRadioType::fm, QStringLiteral("wake"),
            server.url(QStringLiteral("/wake?kbps=64")).toString(), 99.5, QStringLiteral("99.5"));
        AlarmEntityObject alarm = CoreDataShared::makeAlarmObject(*station);
        alarm.alarmDateTime = ringsAt;
        ASSERT_NE(CoreDataShared::insertAlarm(alarm), nullptr);
    }

    QProcessEnvironment environment = test::programEnvironment(home);
    environment.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    QDir().mkpath(home.filePath("runtime"));
    QFile::setPermissions(home.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.remove("VELLARO_RESOURCES");
    const QString shot = home.filePath(QStringLiteral("wake.png"));
    // The picture is taken four seconds after the alarm's time.
    const qint64 shotAt = QDateTime::currentDateTime().msecsTo(ringsAt) + 4000;
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELLARO_PROGRAM),
                  {"--screenshot", shot, "--screenshot-at", QString::number(shotAt)});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    EXPECT_TRUE(out.contains(QStringLiteral("START TIMER -- "))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Wake FM"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\nplaying\n"))) << out.toStdString();
    EXPECT_GE(server.requestCount("/wake?kbps=64"), 1);
    // The store no longer holds the alarm that rang.
    {
        const ProgramStore store(home);
        EXPECT_TRUE(CoreDataShared::fetchAllAlarms().isEmpty());
    }

    // The wake-up screen: the alarm's time in large amber digits, and no light control panel.
    const QImage image(shot);
    if (const QString keep = qEnvironmentVariable("VELLARO_SCREENSHOT_DIR"); !keep.isEmpty()) {
        QDir().mkpath(keep);
        image.save(QDir(keep).filePath(QStringLiteral("program-alarm-wake-up.png")));
    }
    ASSERT_EQ(image.size(), QSize(390, 844));
    EXPECT_GT(test::amberShare(image, QRect(80, 225, 230, 75)), 0.1);
    EXPECT_LT(test::brightness(image, QRect(30, 700, 330, 140)), 60);
}

}  // namespace
}  // namespace vellaro
