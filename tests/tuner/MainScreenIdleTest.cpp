#include "MainScreenRig.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>

namespace vellaro {
namespace {

// Counts the paints of the window's views and the timer events the main thread delivers.
class Ticks : public QObject {
public:
    QWidget* window = nullptr;
    int paints = 0;
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == window || window->isAncestorOf(static_cast<QWidget*>(watched)))) {
            ++paints;
            if (painted.size() < 10) {
                painted << watched->objectName() + QLatin1Char('/') +
                               QString::fromLatin1(watched->metaObject()->className());
            }
        }
        return false;
    }
};

// Once the dial has come to rest and the display has morphed in, a main screen nobody touches
// and with nothing tuning repaints nothing: no animation or timer keeps drawing it.
TEST(MainScreenIdle, RestingScreenPaintsNothingForASecond) {
    test::MainScreenRig rig;
    rig.writeStations({});
    rig.start();
    QTest::qWait(1500);  // the frequency display morphs in

    Ticks ticks;
    ticks.window = &rig.window;
    QCoreApplication::instance()->installEventFilter(&ticks);
    QTest::qWait(1000);
    EXPECT_EQ(ticks.paints, 0) << ticks.painted.join(QStringLiteral(", ")).toStdString();

    // A change on the screen is painted and counted.
    rig.screen->monitor_StatusRadioLabel->setText(QStringLiteral("changed"));
    QTest::qWait(200);
    QCoreApplication::instance()->removeEventFilter(&ticks);
    EXPECT_GT(ticks.paints, 0);
}

}  // namespace
}  // namespace vellaro
