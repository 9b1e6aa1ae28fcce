#include "support/Eventually.h"
#include "app/SceneDelegate.h"

#include "app/LaunchScreenViewController.h"
#include "catalogue/StoreFixture.h"
#include "support/ScopedStore.h"
#include "platform/display/ManualFrameTimerSource.h"
#include "platform/plist/PropertyList.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewAnimation.h"
#include "support/TestEnvironment.h"
#include "tuner/RadioMainViewController.h"

#include <gtest/gtest.h>

#include <QTest>

namespace vellaro {
namespace {

QVariantMap station(const QString& name, double frequency) {
    return QVariantMap{{QStringLiteral("name"), name},
                       {QStringLiteral("frequency_FM"), frequency},
                       {QStringLiteral("url_resolved"), QStringLiteral("http://127.0.0.1:9/s")},
                       {QStringLiteral("stationuuid"), name},
                       {QStringLiteral("countrycode"), QStringLiteral("US")}};
}

// The program's start: one key window of the phone's size showing the launch screen, which hands
// over to the shared main screen, loaded, shown and tuned to the first station.
TEST(SceneDelegate, ConnectingMakesTheWindowWithTheMainScreen) {
    qputenv("VELLARO_AUDIO_SINK", "fakesink");
    ManualClock clock;
    Clock::setShared(&clock);
    ManualFrameTimerSource frames;
    FrameTimerSource::setShared(&frames);
    test::ScopedDefaults defaults;
    test::ScopedBundle bundle;
    test::ScopedStore store;  // the screen's first load writes the widget record
    bundle.write(
        QStringLiteral("radio_US.plist"),
        PropertyList::toXml(QVariantList{station("First", 91.5), station("Second", 99.0)}));
    {
        SceneDelegate scene;
        EXPECT_EQ(scene.window, nullptr);
        scene.sceneWillConnect();
        ASSERT_NE(scene.window, nullptr);
        EXPECT_TRUE(scene.window->isKeyWindow());
        EXPECT_TRUE(scene.window->isVisible());
        EXPECT_EQ(scene.window->size(), QSize(390, 844));
        EXPECT_NE(qobject_cast<LaunchScreenViewController*>(scene.window->rootViewController()),
                  nullptr);
        clock.advance(std::chrono::milliseconds(2650));
        RadioMainViewController& main = RadioMainViewController::shared();
        EXPECT_EQ(scene.window->rootViewController(), &main);
        EXPECT_EQ(Application::shared().activeRootViewController(), &main);
        EXPECT_TRUE(main.playingVCIsShowing);
        ASSERT_TRUE(main.currentRadio);
        EXPECT_EQ(main.currentRadio->name, QStringLiteral("First"));
        ASSERT_EVENTUALLY(main.indexPathSelected && main.indexPathSelected->row == 110);
        EXPECT_TRUE(ViewAnimation::areAnimationsEnabled());
    }
    EXPECT_EQ(Application::shared().currentKeyWindow(), nullptr);
    FrameTimerSource::setShared(nullptr);
    Clock::setShared(nullptr);
}

// Going to the background writes what the main context holds unsaved.
struct SceneDelegateStore : test::StoreFixture {};

TEST_F(SceneDelegateStore, EnteringTheBackgroundSavesTheStore) {
    openStore();
    CoreDataShared::insertFavorite(*station(QStringLiteral("kept"), 0));
    CoreDataShared::insertFavorite(*station(QStringLiteral("dropped"), 0));
    const QList<ManagedObjectPtr> rows = CoreDataShared::fetchAllFavorites();
    ASSERT_EQ(rows.size(), 2);
    for (const ManagedObjectPtr& row : rows) {
        if (row->value(QStringLiteral("radioID")).toString() == QStringLiteral("dropped")) {
            CoreDataShared::mainQueueContext()->deleteObject(row);
        }
    }
    ASSERT_TRUE(CoreDataShared::mainQueueContext()->hasChanges());

    SceneDelegate scene;
    scene.sceneDidEnterBackground();
    EXPECT_FALSE(CoreDataShared::mainQueueContext()->hasChanges());
    EXPECT_TRUE(stops_.empty());

    // A fresh store on the same file sees the deletion.
    CoreDataShared::setShared(nullptr);
    store_.reset();
    openStore();
    const QList<ManagedObjectPtr> stored = CoreDataShared::fetchAllFavorites();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->value(QStringLiteral("radioID")).toString(), QStringLiteral("kept"));
}

}  // namespace
}  // namespace vellaro
