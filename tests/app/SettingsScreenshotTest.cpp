#include "app/settings/SettingViewController.h"
#include "app/towers/TowerListViewController.h"
#include "platform/plist/PropertyList.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "support/Eventually.h"
#include "support/ImageMeasures.h"

#include "app/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

namespace vellaro {
namespace {

// Saves the settings screen and the tower list of the real catalogue's country (screenshots/
// in the test's folder) in a window of the device's size.
void saveSettingsAndTowers(const QString& form, const QSize& size) {
    test::SettingsRig rig;
    const QString resources = QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR);
    QDir().mkpath(rig.bundle.root() + QStringLiteral("/images"));
    const QDir images(resources + QStringLiteral("/images"));
    for (const QString& file : images.entryList(QDir::Files)) {
        QFile::copy(images.filePath(file), rig.bundle.root() + QStringLiteral("/images/") + file);
    }
    QFile::copy(resources + QStringLiteral("/catalogue/TowerData_GB.plist"),
                rig.bundle.root() + QStringLiteral("/TowerData_GB.plist"));
    rig.defaults.defaults().setObject(QStringLiteral("CURRENTCOUNTRYCODE"), QStringLiteral("GB"));
    rig.defaults.defaults().setObject(QStringLiteral("IS_ALARMVOLUMEINCRESEA"), true);
    rig.window.resize(size);
    ViewController presenter;
    rig.window.setRootViewController(&presenter);
    rig.window.makeKeyAndVisible();
    auto* settings = new SettingViewController(*rig.data, rig.defaults.defaults(),
                                               rig.bundle.bundle(), rig.desktop);
    presenter.present(settings, false);
    QTest::qWait(100);
    QDir().mkpath(QStringLiteral("screenshots"));
    const QImage settingsShot = rig.window.grab().toImage();
    ASSERT_TRUE(settingsShot.save(QStringLiteral("screenshots/settings-%1.png").arg(form)));
    const double ratio = settingsShot.devicePixelRatio();
    // Dark page with light rows of text.
    EXPECT_LT(test::brightness(settingsShot, QRect(QPoint(0, 0), size * ratio)), 90);
    QWidget* countryRow = settings->tableview->cellForRow(IndexPath{2, 0});
    const QRect row(countryRow->mapTo(&rig.window, QPoint(0, 0)), countryRow->size());
    EXPECT_GT(test::amberShare(settingsShot, QRect(row.topLeft() * ratio, row.size() * ratio)),
              0.05);

    settings->tableview->tapRow(IndexPath{3, 0});
    auto* towers = qobject_cast<TowerListViewController*>(settings->presentedViewController());
    ASSERT_NE(towers, nullptr);
    // Light page of dark text, once it has slid up (a busy machine skips frames).
    const QRect page(0, 70 * ratio, size.width() * ratio, (size.height() - 80) * ratio);
    ASSERT_EVENTUALLY(test::brightness(rig.window.grab().toImage(), page) > 150);
    const QImage towersShot = rig.window.grab().toImage();
    ASSERT_TRUE(towersShot.save(QStringLiteral("screenshots/towers-%1.png").arg(form)));
    EXPECT_EQ(towers->naviTitleLabel->text(), QStringLiteral("Tower List In United Kingdom"));
    ASSERT_GT(towers->tableview->numberOfRows(), 0);
    rig.window.setRootViewController(nullptr);
}

TEST(SettingsScreenshot, Phone) {
    saveSettingsAndTowers(QStringLiteral("phone"), QSize(390, 844));
}

// Runs in its own process (as every test here does), so the screen width is the tablet's.
TEST(SettingsScreenshot, Tablet) {
    Screen::main().setBounds(QRectF(0, 0, 1024, 740));
    Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::pad);
    saveSettingsAndTowers(QStringLiteral("tablet"), QSize(1024, 740));
    Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::phone);
}

}  // namespace
}  // namespace vellaro
