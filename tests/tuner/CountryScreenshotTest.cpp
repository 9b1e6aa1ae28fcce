#include "MainScreenRig.h"

#include "platform/time/ManualClock.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WorkerThreads.h"
#include "support/DialWait.h"
#include "support/ImageMeasures.h"
#include "tuner/RadioMainViewController_iPad.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QThreadPool>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

// Saves both main screens in the middle of a country change (screenshots/ in the test's
// folder): the overlay covers the screen with its moving image and the redirect text.
TEST(CountryScreenshot, OverlayMidChangeOnPhoneAndTablet) {
    const QRectF savedBounds = Screen::main().bounds();
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        test::MainScreenRig rig;
        const QString resources = QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR);
        QFile::remove(rig.bundle.root() + QStringLiteral("/countriesJson.json"));
        QFile::copy(resources + QStringLiteral("/catalogue/countriesJson.json"),
                    rig.bundle.root() + QStringLiteral("/countriesJson.json"));
        rig.writeStations({test::stationRecord(QStringLiteral("WNYC"), QStringLiteral("FM"), 93.9,
                                               rig.server.url("/a").toString(), "a")});
        std::unique_ptr<RadioMainViewControllerBase> screen;
        QSize size(390, 844);
        if (tablet) {
            size = QSize(1024, 740);
            Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::pad);
            Screen::main().setBounds(QRectF(QPointF(0, 0), size));
            screen = std::make_unique<RadioMainViewController_iPad>(*rig.data, *rig.manager,
                                                                    rig.defaults.defaults());
        } else {
            screen = std::make_unique<RadioMainViewController>(*rig.data, *rig.manager,
                                                               rig.defaults.defaults());
        }
        rig.window.resize(size);
        rig.window.setRootViewController(screen.get());
        rig.window.makeKeyAndVisible();
        ASSERT_TRUE(test::waitUntilDialStill(*screen->collectionview));

        ManualClock clock;
        Clock::setShared(&clock);
        screen->changeRadioCountry(QStringLiteral("GB"));
        WorkerThreads::jobs().waitForDone();
        QCoreApplication::processEvents();
        clock.advance(400ms);  // a few frames into the animation
        ASSERT_TRUE(screen->connectingToCountryImage->hasImage());
        EXPECT_GT(screen->connectingToCountryImage->currentFrameIndex(), 0);

        QDir().mkpath(QStringLiteral("screenshots"));
        const QImage shot = rig.window.grab().toImage();
        ASSERT_TRUE(shot.save(tablet ? QStringLiteral("screenshots/country-change-tablet.png")
                                     : QStringLiteral("screenshots/country-change-phone.png")));
        const double ratio = shot.devicePixelRatio();
        auto area = [&](QWidget* widget) {
            const QRect r(widget->mapTo(&rig.window, QPoint(0, 0)), widget->size());
            return QRect(r.topLeft() * ratio, r.size() * ratio);
        };
        // The globe of the image stands out of the dark overlay; the redirect text is light.
        const double veil = test::brightness(shot, QRect(0, 0, 40 * ratio, 40 * ratio));
        EXPECT_LT(veil, 40);
        const QRect globe = area(screen->connectingToCountryImage);
        int lit = 0;
        for (int y = globe.top(); y <= globe.bottom(); ++y) {
            for (int x = globe.left(); x <= globe.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                lit += c.red() > 150 && c.green() > 80 && c.blue() < 120 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, globe.width() * globe.height() / 50);  // the globe's amber lines
        EXPECT_EQ(screen->connectingToCountry_CountryNameLabel->text(),
                  QStringLiteral("REDIRECTING TO ... THE UNITED KINGDOM"));
        QLabel* label = screen->connectingToCountry_CountryNameLabel;
        EXPECT_GT(test::brightness(shot, area(label)), veil + 8);
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());

        clock.advance(5000ms);
        EXPECT_FALSE(screen->connectingToCountryView->isVisible());
        Clock::setShared(nullptr);
        rig.window.setRootViewController(nullptr);
        screen.reset();
        Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::phone);
        Screen::main().setBounds(savedBounds);
    }
}

}  // namespace
}  // namespace vellaro
