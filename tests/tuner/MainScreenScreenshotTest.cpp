#include "support/Eventually.h"
#include "MainScreenRig.h"

#include "platform/ui/CollectionView.h"
#include "support/ImageMeasures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

namespace vellaro {
namespace {

// Saves the main screen at start-up and after tuning (screenshots/ in the test's folder) and
// checks that the frequency display shows digits that change with the tuning.
TEST(MainScreenScreenshot, StartUpAndAfterTuning) {
    test::MainScreenRig rig;
    rig.writeStations({
        test::stationRecord("WNYC 93.9", "FM", 93.9, rig.server.url("/a").toString(), "a"),
        test::stationRecord("Classical 105.9", "FM", 105.9, rig.server.url("/b").toString(), "b"),
    });
    rig.start();
    QTest::qWait(1200);  // the frequency display morphs in
    QDir().mkpath(QStringLiteral("screenshots"));
    const QImage startUp = rig.window.grab().toImage();
    ASSERT_TRUE(startUp.save(QStringLiteral("screenshots/main-startup.png")));
    EXPECT_EQ(startUp.size(), QSize(390, 844) * startUp.devicePixelRatio());

    const QRect display(70, 150, 230, 70);  // the digits in the monitor
    EXPECT_GT(test::amberShare(startUp, display), 0.05);

    ASSERT_TRUE(rig.dragToRow(254));  // 105.9
    rig.settle();
    ASSERT_EVENTUALLY_WITHIN(rig.player->isPlaying(), 15000);
    QTest::qWait(1200);
    const QImage tuned = rig.window.grab().toImage();
    ASSERT_TRUE(tuned.save(QStringLiteral("screenshots/main-tuned.png")));
    EXPECT_EQ(rig.frequencyText(), QStringLiteral("105.9"));
    EXPECT_EQ(rig.nameLine(), QStringLiteral("Classical 105.9"));
    EXPECT_NE(startUp.copy(display), tuned.copy(display));
}

}  // namespace
}  // namespace vellaro
