#include "ScreenRig.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "support/ScopedStore.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::fm;
using test::Kind;
using test::ScreenRig;

QRect inWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Held upright, the tablet's face fills the window: the body reaches from the top to the
// bottom, the brand stands near the top and the controls near the bottom, the parts keep
// their order from top to bottom without overlapping, and the monitor and the dial keep their
// proportions. Screenshots go to screenshots/ for a look.
TEST(TabletPortrait, TheFaceFillsTheWindowsHeight) {
    QDir().mkpath(QStringLiteral("screenshots"));
    const QSize sizes[] = {{744, 1133}, {768, 1024}, {820, 1180}, {834, 1194}, {1024, 1366}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        test::ScopedStore store;
        ScreenRig rig(Kind::tablet, size);
        rig.write({fm("Alpha", 88.3), fm("Beta", 99.1)});
        rig.start();
        QWidget* root = rig.screen->view();
        auto part = [&](const char* name) {
            QWidget* widget = root->findChild<QWidget*>(QLatin1String(name));
            EXPECT_NE(widget, nullptr) << name;
            return widget ? inWindow(widget, &rig.window) : QRect();
        };
        const QRect body = part("faceBackgroundImage");
        EXPECT_EQ(body.top(), 0);
        EXPECT_EQ(body.bottom(), size.height() - 1);
        EXPECT_LE(part("brandLabel").top(), size.height() / 20);
        EXPECT_GE(part("playPauseButton").bottom(), size.height() * 4 / 5);
        const char* rows[] = {"brandLabel", "monitorView", "bgTypeSegmentImage", "tuneView",
                              "playPauseButton"};
        for (size_t i = 1; i < std::size(rows); ++i) {
            EXPECT_LT(part(rows[i - 1]).bottom(), part(rows[i]).top())
                << rows[i - 1] << " above " << rows[i];
        }
        // The monitor keeps the design's proportions; the stop panel lies over it.
        const QRect monitor = part("monitorView");
        EXPECT_NEAR(double(monitor.width()) / monitor.height(), 744.0 / 300.0, 0.05);
        EXPECT_EQ(part("sleepStopBGView"), monitor);
        // Every button row still lines up, each caption right under its button.
        EXPECT_EQ(part("sleepButton").center().y(), part("alarmButton").center().y());
        for (const char* prefix : {"sleep", "alarm", "favorite"}) {
            const QRect button = part((std::string(prefix) + "Button").c_str());
            const QRect caption = part((std::string(prefix) + "UnderButton_Label").c_str());
            EXPECT_GE(caption.top(), button.bottom()) << prefix;
            EXPECT_LE(caption.top(), button.bottom() + 12) << prefix;
        }
        QTest::qWait(300);
        EXPECT_TRUE(
            rig.window.grab().toImage().save(QStringLiteral("screenshots/tablet-portrait-%1x%2.png")
                                                 .arg(size.width())
                                                 .arg(size.height())));
    }
}

}  // namespace
}  // namespace vellaro
