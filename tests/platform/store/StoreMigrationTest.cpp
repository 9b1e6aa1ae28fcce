#include "platform/store/ObjectContext.h"

#include "support/StoreTestHelpers.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace vellaro {
namespace {

// A store written by the model of an earlier release: alarms without their volume settings,
// favourites without the frequency text, no widget record at all.
class StoreMigrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = folder_.filePath(QStringLiteral("VellaroProject.sqlite"));
        StoreError error;
        older_ = ObjectModel::fromFile(
            test::fixturePath(QStringLiteral("store/VellaroProject-older.json")), &error);
        ASSERT_TRUE(older_) << error.description().toStdString();
        auto coordinator = test::openStore(older_, path_);
        ObjectContext context(ConcurrencyType::MainQueue, coordinator);
        for (int i = 0; i < 3; ++i) {
            ManagedObjectPtr favorite = context.insertNewObject(QStringLiteral("FavoriteEntity"));
            favorite->setValue(QStringLiteral("name"), QStringLiteral("Station %1").arg(i));
            favorite->setValue(QStringLiteral("radioID"), QStringLiteral("id-%1").arg(i));
            favorite->setValue(QStringLiteral("radio_type"), i);
            favorite->setValue(QStringLiteral("value"), 98.1 + i);
            favorite->setValue(QStringLiteral("createDate"),
                               QDateTime::fromMSecsSinceEpoch(1000 + i));
        }
        ManagedObjectPtr alarm = context.insertNewObject(QStringLiteral("AlarmEntity"));
        alarm->setValue(QStringLiteral("name"), QStringLiteral("Wake"));
        alarm->setValue(QStringLiteral("alarmDateTime"), QDateTime::fromMSecsSinceEpoch(5000));
        ASSERT_TRUE(context.save(&error)) << error.description().toStdString();
    }

    test::TempFolder folder_;
    QString path_;
    ObjectModelPtr older_;
};

TEST_F(StoreMigrationTest, OlderStoreOpensWithTheNewAttributesAndKeepsItsRows) {
    auto coordinator = test::openStore(test::shippedModel(), path_);
    ASSERT_TRUE(coordinator->hasStore());
    ObjectContext context(ConcurrencyType::MainQueue, coordinator);

    const auto favorites = context.execute(
        FetchRequest(QStringLiteral("FavoriteEntity")).sortedBy(QStringLiteral("createDate"), true),
        nullptr);
    ASSERT_TRUE(favorites.has_value());
    ASSERT_EQ(favorites->size(), 3);
    for (int i = 0; i < 3; ++i) {
        const ManagedObjectPtr& row = favorites->at(i);
        EXPECT_EQ(row->value(QStringLiteral("name")).toString(),
                  QStringLiteral("Station %1").arg(i));
        EXPECT_EQ(row->value(QStringLiteral("radioID")).toString(), QStringLiteral("id-%1").arg(i));
        EXPECT_EQ(row->value(QStringLiteral("radio_type")).toLongLong(), i);
        EXPECT_DOUBLE_EQ(row->value(QStringLiteral("value")).toDouble(), 98.1 + i);
        EXPECT_FALSE(row->value(QStringLiteral("valueString")).isValid());
    }
    const auto alarms = context.execute(FetchRequest(QStringLiteral("AlarmEntity")), nullptr);
    ASSERT_EQ(alarms->size(), 1);
    EXPECT_EQ(alarms->first()->value(QStringLiteral("alarmDateTime")).toDateTime(),
              QDateTime::fromMSecsSinceEpoch(5000));
    EXPECT_FALSE(alarms->first()->value(QStringLiteral("target_volume")).isValid());

    // The new attributes and the new entity take writes.
    favorites->first()->setValue(QStringLiteral("valueString"), QStringLiteral("98.1"));
    alarms->first()->setValue(QStringLiteral("target_volume"), 100);
    context.insertNewObject(QStringLiteral("RadioWidgetEntity"))
        ->setValue(QStringLiteral("radio_name"), QStringLiteral("Now"));
    StoreError error;
    ASSERT_TRUE(context.save(&error)) << error.description().toStdString();

    ObjectContext fresh(ConcurrencyType::MainQueue, coordinator);
    EXPECT_EQ(fresh
                  .execute(FetchRequest(QStringLiteral("FavoriteEntity"))
                               .where(QStringLiteral("valueString"), QStringLiteral("98.1")),
                           nullptr)
                  ->size(),
              1);
    EXPECT_EQ(fresh.execute(FetchRequest(QStringLiteral("RadioWidgetEntity")), nullptr)->size(), 1);
}

TEST_F(StoreMigrationTest, OlderModelStillReadsAMigratedStore) {
    test::openStore(test::shippedModel(), path_).reset();
    auto coordinator = test::openStore(older_, path_);
    ObjectContext context(ConcurrencyType::MainQueue, coordinator);
    EXPECT_EQ(context.execute(FetchRequest(QStringLiteral("FavoriteEntity")), nullptr)->size(), 3);
}

TEST_F(StoreMigrationTest, RequiredNewAttributeNeedsADefault) {
    const test::FileState before = test::fileState(path_);
    auto withoutDefault = test::modelFromJson(R"({"entities": [{"name": "FavoriteEntity",
        "attributes": [{"name": "name", "type": "string"},
                       {"name": "rating", "type": "integer16", "optional": false}]}]})");
    PersistentStoreCoordinator refused(withoutDefault);
    StoreError error;
    EXPECT_FALSE(refused.addPersistentStore(path_, &error));
    EXPECT_EQ(error.code(), StoreError::MigrationImpossible);
    EXPECT_EQ(test::fileState(path_), before);

    auto withDefault = test::modelFromJson(R"({"entities": [{"name": "FavoriteEntity",
        "attributes": [{"name": "name", "type": "string"},
                       {"name": "rating", "type": "integer16", "optional": false, "default": 3}]}]})");
    auto coordinator = test::openStore(withDefault, path_);
    ObjectContext context(ConcurrencyType::MainQueue, coordinator);
    const auto rows = context.execute(
        FetchRequest(QStringLiteral("FavoriteEntity")).where(QStringLiteral("rating"), 3), nullptr);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->size(), 3);
}

}  // namespace
}  // namespace vellaro
