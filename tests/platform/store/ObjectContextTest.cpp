#include "platform/store/ObjectContext.h"

#include "support/StoreTestHelpers.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>

namespace vellaro {
namespace {

using test::FileState;

class ObjectContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = folder_.filePath(QStringLiteral("notes.sqlite"));
        coordinator_ = test::openStore(test::noteModel(), path_);
        context_ = std::make_unique<ObjectContext>(ConcurrencyType::MainQueue, coordinator_);
    }

    ManagedObjectPtr note(ObjectContext& context, const QString& title, qint64 rank,
                          bool flag = false) {
        ManagedObjectPtr object = context.insertNewObject(QStringLiteral("Note"));
        object->setValue(QStringLiteral("title"), title);
        object->setValue(QStringLiteral("rank"), rank);
        object->setValue(QStringLiteral("flag"), flag);
        return object;
    }

    QStringList titles(ObjectContext& context, const FetchRequest& request) {
        StoreError error;
        const auto rows = context.execute(request, &error);
        EXPECT_TRUE(rows.has_value()) << error.description().toStdString();
        QStringList out;
        for (const ManagedObjectPtr& row : rows.value_or(QList<ManagedObjectPtr>{})) {
            out.append(row->value(QStringLiteral("title")).toString());
        }
        return out;
    }

    void save(ObjectContext& context) {
        StoreError error;
        ASSERT_TRUE(context.save(&error)) << error.description().toStdString();
    }

    // Runs SQL on a second connection to the same file, as another program would.
    void rawSql(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    test::TempFolder folder_;
    QString path_;
    PersistentStoreCoordinatorPtr coordinator_;
    std::unique_ptr<ObjectContext> context_;
};

TEST_F(ObjectContextTest, EveryAttributeTypeComesBackAsStored) {
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1767254400123LL);
    ManagedObjectPtr object = context_->insertNewObject(QStringLiteral("Note"));
    object->setValue(QStringLiteral("title"), QStringLiteral("Ünïcode 'quoted' \"text\"; --"));
    object->setValue(QStringLiteral("rank"), Q_INT64_C(9007199254740993));
    object->setValue(QStringLiteral("small"), 7);
    object->setValue(QStringLiteral("created"), created);
    object->setValue(QStringLiteral("score"), 101.1);
    object->setValue(QStringLiteral("ratio"), 0.25f);
    object->setValue(QStringLiteral("flag"), true);
    ManagedObjectPtr empty = context_->insertNewObject(QStringLiteral("Note"));
    save(*context_);

    ObjectContext other(ConcurrencyType::MainQueue, coordinator_);
    const auto rows = other.execute(FetchRequest(QStringLiteral("Note")), nullptr);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2);
    const ManagedObjectPtr& read = rows->at(0);
    EXPECT_EQ(read->value(QStringLiteral("title")).toString(),
              QStringLiteral("Ünïcode 'quoted' \"text\"; --"));
    EXPECT_EQ(read->value(QStringLiteral("rank")).toLongLong(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(read->value(QStringLiteral("small")).toLongLong(), 7);
    EXPECT_EQ(read->value(QStringLiteral("created")).toDateTime(), created);
    EXPECT_EQ(read->value(QStringLiteral("score")).toDouble(), 101.1);
    EXPECT_EQ(read->value(QStringLiteral("ratio")).typeId(), QMetaType::Float);
    EXPECT_EQ(read->value(QStringLiteral("ratio")).toFloat(), 0.25f);
    EXPECT_EQ(read->value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(read->value(QStringLiteral("flag")).toBool());
    for (const char* name : {"title", "rank", "small", "created", "score", "ratio", "flag"}) {
        EXPECT_FALSE(rows->at(1)->value(QString::fromLatin1(name)).isValid()) << name;
    }
    EXPECT_NE(read->objectID(), rows->at(1)->objectID());
    EXPECT_FALSE(read->objectID().isTemporary());
}

TEST_F(ObjectContextTest, FetchMatchesEveryTermAndSortsByTheDescriptors) {
    note(*context_, QStringLiteral("a"), 2, true);
    note(*context_, QStringLiteral("b"), 1, true);
    note(*context_, QStringLiteral("c"), 2, false);
    note(*context_, QStringLiteral("d"), 3, true);
    note(*context_, QStringLiteral("it's"), 1, false);
    save(*context_);

    struct Case {
        FetchRequest request;
        QStringList expected;
    };
    const Case cases[] = {
        {FetchRequest(QStringLiteral("Note")), {"a", "b", "c", "d", "it's"}},
        {FetchRequest(QStringLiteral("Note")).where(QStringLiteral("rank"), 2), {"a", "c"}},
        {FetchRequest(QStringLiteral("Note"))
             .where(QStringLiteral("rank"), 2)
             .where(QStringLiteral("flag"), true),
         {"a"}},
        {FetchRequest(QStringLiteral("Note"))
             .where(QStringLiteral("title"), QStringLiteral("it's")),
         {"it's"}},
        {FetchRequest(QStringLiteral("Note")).where(QStringLiteral("title"), QStringLiteral("A")),
         {}},
        {FetchRequest(QStringLiteral("Note")).where(QStringLiteral("score"), QVariant()),
         {"a", "b", "c", "d", "it's"}},
        {FetchRequest(QStringLiteral("Note")).sortedBy(QStringLiteral("rank"), false),
         {"d", "c", "a", "it's", "b"}},
        {FetchRequest(QStringLiteral("Note"))
             .sortedBy(QStringLiteral("flag"), true)
             .sortedBy(QStringLiteral("title"), false),
         {"it's", "c", "d", "b", "a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(titles(*context_, c.request), c.expected);
    }
}

TEST_F(ObjectContextTest, UnsavedChangesAreSeenByFetches) {
    ManagedObjectPtr a = note(*context_, QStringLiteral("a"), 1);
    ManagedObjectPtr b = note(*context_, QStringLiteral("b"), 2);
    note(*context_, QStringLiteral("c"), 3);
    save(*context_);

    const FetchRequest byRank =
        FetchRequest(QStringLiteral("Note")).sortedBy(QStringLiteral("rank"), false);
    context_->deleteObject(b);
    a->setValue(QStringLiteral("rank"), 9);
    note(*context_, QStringLiteral("new"), 5);
    EXPECT_EQ(titles(*context_, byRank), (QStringList{"a", "new", "c"}));
    EXPECT_EQ(
        titles(*context_, FetchRequest(QStringLiteral("Note")).where(QStringLiteral("rank"), 1)),
        QStringList{});
    EXPECT_EQ(
        titles(*context_, FetchRequest(QStringLiteral("Note")).where(QStringLiteral("rank"), 9)),
        QStringList{"a"});

    // Another context sees only what was saved.
    ObjectContext other(ConcurrencyType::MainQueue, coordinator_);
    EXPECT_EQ(titles(other, byRank), (QStringList{"c", "b", "a"}));
    save(*context_);
    EXPECT_EQ(titles(other, byRank), (QStringList{"a", "new", "c"}));
    EXPECT_TRUE(b->isRemoved());
}

TEST_F(ObjectContextTest, RowsEqualOnTheSortKeyKeepStoringOrder) {
    const QDateTime same = QDateTime::fromMSecsSinceEpoch(1000);
    for (const char* title : {"first", "second", "third"}) {
        note(*context_, QString::fromLatin1(title), 0)->setValue(QStringLiteral("created"), same);
        save(*context_);
    }
    note(*context_, QStringLiteral("unsaved"), 0)->setValue(QStringLiteral("created"), same);
    EXPECT_EQ(
        titles(*context_,
               FetchRequest(QStringLiteral("Note")).sortedBy(QStringLiteral("created"), false)),
        (QStringList{"unsaved", "third", "second", "first"}));
    EXPECT_EQ(
        titles(*context_,
               FetchRequest(QStringLiteral("Note")).sortedBy(QStringLiteral("created"), true)),
        (QStringList{"first", "second", "third", "unsaved"}));
}

TEST_F(ObjectContextTest, ChangesAreTrackedUntilSavedAndReportedToObservers) {
    std::vector<ContextSaveNotice> notices;
    const int token = context_->addDidSaveObserver(
        [&](const ContextSaveNotice& notice) { notices.push_back(notice); });
    EXPECT_FALSE(context_->hasChanges());

    ManagedObjectPtr a = note(*context_, QStringLiteral("a"), 1);
    ManagedObjectPtr b = note(*context_, QStringLiteral("b"), 2);
    EXPECT_TRUE(context_->hasChanges());
    EXPECT_TRUE(a->objectID().isTemporary());
    save(*context_);
    EXPECT_FALSE(context_->hasChanges());
    ASSERT_EQ(notices.size(), 1u);
    ASSERT_EQ(notices[0].inserted.size(), 2u);
    EXPECT_EQ(notices[0].inserted[0].objectID, a->objectID());
    EXPECT_FALSE(a->objectID().isTemporary());
    EXPECT_EQ(notices[0].sender, context_.get());

    // Writing what an attribute already holds is no change.
    a->setValue(QStringLiteral("title"), QStringLiteral("a"));
    a->setValue(QStringLiteral("created"), QVariant());
    EXPECT_FALSE(context_->hasChanges());
    a->setValue(QStringLiteral("title"), QStringLiteral("a2"));
    EXPECT_TRUE(context_->hasChanges());
    EXPECT_TRUE(a->isUpdated());
    context_->deleteObject(b);
    save(*context_);
    ASSERT_EQ(notices.size(), 2u);
    ASSERT_EQ(notices[1].updated.size(), 1u);
    EXPECT_EQ(notices[1].updated[0].values[0].toString(), QStringLiteral("a2"));
    ASSERT_EQ(notices[1].deleted.size(), 1u);
    EXPECT_EQ(notices[1].deleted[0].primaryKey, 2);

    // An object inserted and deleted before saving leaves nothing to save.
    context_->deleteObject(note(*context_, QStringLiteral("gone"), 3));
    EXPECT_FALSE(context_->hasChanges());
    save(*context_);
    EXPECT_EQ(notices.size(), 2u);

    context_->removeDidSaveObserver(token);
    note(*context_, QStringLiteral("c"), 3);
    save(*context_);
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(ObjectContextTest, SaveWithoutChangesLeavesTheFilesUntouched) {
    note(*context_, QStringLiteral("a"), 1);
    save(*context_);
    ManagedObjectPtr a = context_->execute(FetchRequest(QStringLiteral("Note")), nullptr)->first();
    const std::vector<FileState> before = test::storeFilesState(path_);
    ASSERT_TRUE(before[0].exists);

    save(*context_);
    context_->execute(FetchRequest(QStringLiteral("Note")), nullptr);
    save(*context_);
    EXPECT_EQ(test::storeFilesState(path_), before);

    // The check can see a write: a real change alters the files.
    a->setValue(QStringLiteral("rank"), 2);
    save(*context_);
    EXPECT_NE(test::storeFilesState(path_), before);
}

TEST_F(ObjectContextTest, PrivateContextTakesInMergedChangesOnItsOwnThread) {
    ManagedObjectPtr kept = note(*context_, QStringLiteral("kept"), 1);
    ManagedObjectPtr gone = note(*context_, QStringLiteral("gone"), 2);
    save(*context_);

    ObjectContext privateContext(ConcurrencyType::PrivateQueue, coordinator_);
    ManagedObjectPtr privateKept;
    ManagedObjectPtr privateGone;
    std::thread::id queueThread;
    privateContext.performAndWait([&] {
        queueThread = std::this_thread::get_id();
        const auto rows = privateContext.execute(
            FetchRequest(QStringLiteral("Note")).sortedBy(QStringLiteral("rank"), true), nullptr);
        privateKept = rows->at(0);
        privateGone = rows->at(1);
        // A local edit the merge must not overwrite.
        privateKept->setValue(QStringLiteral("flag"), true);
    });
    EXPECT_NE(queueThread, std::this_thread::get_id());

    context_->addDidSaveObserver([&](const ContextSaveNotice& notice) {
        privateContext.perform([&privateContext, notice] { privateContext.mergeChanges(notice); });
    });
    kept->setValue(QStringLiteral("title"), QStringLiteral("renamed"));
    kept->setValue(QStringLiteral("flag"), false);
    context_->deleteObject(gone);
    ManagedObjectPtr added = note(*context_, QStringLiteral("added"), 3);
    save(*context_);

    privateContext.performAndWait([&] {
        EXPECT_EQ(privateKept->value(QStringLiteral("title")).toString(),
                  QStringLiteral("renamed"));
        EXPECT_TRUE(privateKept->value(QStringLiteral("flag")).toBool());
        EXPECT_TRUE(privateGone->isRemoved());
        EXPECT_EQ(privateContext.registeredObject(gone->objectID()), nullptr);
        ManagedObjectPtr merged = privateContext.registeredObject(added->objectID());
        ASSERT_NE(merged, nullptr);
        EXPECT_NE(merged, added);
        EXPECT_EQ(merged->value(QStringLiteral("title")).toString(), QStringLiteral("added"));
        EXPECT_EQ(privateContext.registeredObjectCount(), 2u);
        EXPECT_TRUE(privateContext.hasChanges());
    });
}

TEST_F(ObjectContextTest, AReaderInAnotherProgramNeitherBlocksNorSeesAHalfSave) {
    note(*context_, QStringLiteral("a"), 1);
    save(*context_);
    // The widget in the middle of reading the store.
    sqlite3* widget = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.toUtf8().constData(), &widget, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(widget, "BEGIN; SELECT count(*) FROM Note;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    note(*context_, QStringLiteral("b"), 2);
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    save(*context_);
    EXPECT_LT(QDateTime::currentMSecsSinceEpoch() - started, 1000);

    auto count = [&] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(widget, "SELECT count(*) FROM Note", -1, &statement, nullptr);
        const int n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return n;
    };
    EXPECT_EQ(count(), 1) << "a reader keeps the view it started with";
    sqlite3_exec(widget, "COMMIT", nullptr, nullptr, nullptr);
    EXPECT_EQ(count(), 2);
    sqlite3_close(widget);
}

TEST_F(ObjectContextTest, FailedSaveWritesNothingAndKeepsTheChanges) {
    note(*context_, QStringLiteral("a"), 1);
    save(*context_);
    note(*context_, QStringLiteral("b"), 2);
    note(*context_, QStringLiteral("c"), 3)
        ->setValue(QStringLiteral("created"), QDateTime::currentDateTime());
    context_->insertNewObject(QStringLiteral("Tag"))->setValue(QStringLiteral("label"), "x");
    rawSql("DROP TABLE \"Tag\"");

    StoreError error;
    EXPECT_FALSE(context_->save(&error));
    EXPECT_EQ(error.code(), StoreError::StoreCommandFailed);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no such table")))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(context_->hasChanges());
    ObjectContext other(ConcurrencyType::MainQueue, coordinator_);
    EXPECT_EQ(titles(other, FetchRequest(QStringLiteral("Note"))), QStringList{"a"});
}

TEST_F(ObjectContextTest, NamesOutsideTheModelAreRefused) {
    EXPECT_THROW(context_->insertNewObject(QStringLiteral("Nope")), std::invalid_argument);
    ManagedObjectPtr object = context_->insertNewObject(QStringLiteral("Note"));
    EXPECT_THROW(object->setValue(QStringLiteral("title\"; DROP TABLE Note; --"), 1),
                 std::invalid_argument);
    EXPECT_FALSE(object->value(QStringLiteral("missing")).isValid());

    const FetchRequest requests[] = {
        FetchRequest(QStringLiteral("Nope")),
        FetchRequest(QStringLiteral("Note")).where(QStringLiteral("1=1 OR title"), 1),
        FetchRequest(QStringLiteral("Note"))
            .sortedBy(QStringLiteral("rank; DROP TABLE Note"), true),
    };
    for (const FetchRequest& request : requests) {
        StoreError error;
        EXPECT_FALSE(context_->execute(request, &error).has_value());
        EXPECT_EQ(error.code(), StoreError::UnknownEntity);
    }
}

TEST_F(ObjectContextTest, RequiredAttributesMustHaveAValueToSave) {
    auto model = test::modelFromJson(R"({"entities": [{"name": "Item", "attributes": [
        {"name": "label", "type": "string", "optional": false},
        {"name": "count", "type": "integer32", "optional": false, "default": 4}]}]})");
    auto coordinator = test::openStore(model, folder_.filePath(QStringLiteral("items.sqlite")));
    ObjectContext context(ConcurrencyType::MainQueue, coordinator);
    ManagedObjectPtr item = context.insertNewObject(QStringLiteral("Item"));
    EXPECT_EQ(item->value(QStringLiteral("count")).toLongLong(), 4);
    StoreError error;
    EXPECT_FALSE(context.save(&error));
    EXPECT_EQ(error.code(), StoreError::ValidationFailed);
    item->setValue(QStringLiteral("label"), QStringLiteral("x"));
    EXPECT_TRUE(context.save(&error));
}

}  // namespace
}  // namespace vellaro
