#include "ProgramEnvironment.h"
#include "support/ImageMeasures.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

struct ShotCase {
    const char* name;
    QStringList arguments;
    QSize size;
    QRect panel;        // the lower control panel: light on the main screen
    bool panelIsLight;  // false: the dark launch screen still shows
    QRect digits;       // where the frequency digits stand on the main screen
};

// The program, started as a user would on the offscreen platform, saves its window: the phone
// form by default, the tablet form when asked, and a frame of the launch screen early on.
TEST(ProgramScreenshot, PhoneTabletAndLaunchFrame) {
    const ShotCase cases[] = {
        {"phone", {}, QSize(390, 844), QRect(30, 560, 330, 200), true, QRect(60, 150, 230, 70)},
        {"tablet",
         {"--tablet"},
         QSize(1024, 740),
         QRect(30, 580, 960, 120),
         true,
         QRect(470, 150, 200, 90)},
        {"launch",
         {"--screenshot-at", "2000"},
         QSize(390, 844),
         QRect(30, 560, 330, 200),
         false,
         QRect()},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder home;
        // A user in the United States: the first start finds a country it carries.
        const QProcessEnvironment environment = test::programEnvironment(home);
        const QString shot = home.filePath(QStringLiteral("shot.png"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VELLARO_PROGRAM),
                      QStringList{"--screenshot", shot} + c.arguments);
        ASSERT_TRUE(program.waitForFinished(60000));
        ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

        const QImage image(shot);
        ASSERT_EQ(image.size(), c.size);
        if (c.panelIsLight) {
            EXPECT_GT(test::brightness(image, c.panel), 140);
            EXPECT_GT(test::amberShare(image, c.digits), 0.05);
        } else {
            EXPECT_LT(test::brightness(image, c.panel), 60);
        }
    }
}

}  // namespace
}  // namespace vellaro
