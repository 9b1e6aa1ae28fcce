#include "StoreFixture.h"

#include "catalogue/RadioWidgetEntity.h"
#include "support/StoreTestHelpers.h"

#include <sqlite3.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

class WidgetRecordTest : public test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        openStore();
        ASSERT_TRUE(stops_.empty());
    }

    RadioWidgetEntityObject holder(const QString& name) {
        RadioWidgetEntityObject row;
        row.radio_name = name;
        row.radio_country = QStringLiteral("France");
        row.radio_countrycode = QStringLiteral("FR");
        row.radio_image_urlstring = QStringLiteral("http://127.0.0.1/cover.png");
        row.current_volume = 0.5f;
        row.pass_time = 7;
        row.total_sleep_time = 30;
        row.is_active_sleep = false;
        row.is_active_alarm = false;
        row.is_radio_playing = true;
        row.alarmDateTime = clock_.now().addSecs(-3600);
        row.radio_value = 99.9;
        row.radio_valueString = QStringLiteral("99.9");
        row.radio_type = 0;
        row.radio_frequency = 12.5;
        return row;
    }

    QVariantMap onlyRow() {
        const QList<ManagedObjectPtr> rows = CoreDataShared::fetchWidgetStates();
        EXPECT_EQ(rows.size(), 1);
        return rows.isEmpty() ? QVariantMap() : valuesOf(rows.first());
    }

    // Rows of the widget table as another program reads them from the file.
    int rowsOnDisk() {
        sqlite3* db = nullptr;
        sqlite3_open_v2(storePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM RadioWidgetEntity", -1, &statement, nullptr);
        const int count =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }
};

TEST_F(WidgetRecordTest, HolderStartsEmptyAtNow) {
    const RadioWidgetEntityObject row;
    EXPECT_EQ(row.alarmDateTime, clock_.now());
    EXPECT_EQ(row.current_volume, 0.0f);
    EXPECT_FALSE(row.is_active_alarm || row.is_active_sleep || row.is_radio_playing);
    EXPECT_EQ(row.pass_time + row.radio_type + row.total_sleep_time, 0);
    EXPECT_EQ(row.radio_frequency + row.radio_value, 0.0);
    EXPECT_TRUE(row.radio_country.isEmpty() && row.radio_countrycode.isEmpty() &&
                row.radio_image_urlstring.isEmpty() && row.radio_name.isEmpty() &&
                row.radio_valueString.isEmpty());
}

TEST_F(WidgetRecordTest, InsertReplacesEveryRowWithTheHolder) {
    CoreDataShared::insertWidgetState(holder(QStringLiteral("first")));
    // Rows left by some earlier run.
    for (int i = 0; i < 3; ++i) {
        CoreDataShared::mainQueueContext()->insertNewObject(QStringLiteral("RadioWidgetEntity"));
    }
    CoreDataShared::saveContext();
    ASSERT_EQ(rowsOnDisk(), 4);

    clock_.advance(1min);
    RadioWidgetEntityObject second = holder(QStringLiteral("second"));
    second.alarmDateTime = clock_.now();
    CoreDataShared::insertWidgetState(second);
    EXPECT_EQ(rowsOnDisk(), 1);
    const QVariantMap row = onlyRow();
    EXPECT_EQ(row.value(QStringLiteral("radio_name")).toString(), QStringLiteral("second"));
    EXPECT_EQ(row.value(QStringLiteral("radio_country")).toString(), QStringLiteral("France"));
    EXPECT_EQ(row.value(QStringLiteral("radio_countrycode")).toString(), QStringLiteral("FR"));
    EXPECT_EQ(row.value(QStringLiteral("radio_image_urlstring")).toString(),
              QStringLiteral("http://127.0.0.1/cover.png"));
    EXPECT_EQ(row.value(QStringLiteral("current_volume")).toFloat(), 0.5f);
    EXPECT_EQ(row.value(QStringLiteral("pass_time")).toLongLong(), 7);
    EXPECT_EQ(row.value(QStringLiteral("total_sleep_time")).toLongLong(), 30);
    EXPECT_FALSE(row.value(QStringLiteral("is_active_sleep")).toBool());
    EXPECT_FALSE(row.value(QStringLiteral("is_active_alarm")).toBool());
    EXPECT_TRUE(row.value(QStringLiteral("is_radio_playing")).toBool());
    EXPECT_EQ(row.value(QStringLiteral("alarmDateTime")).toDateTime(), clock_.now());
    EXPECT_EQ(row.value(QStringLiteral("radio_value")).toDouble(), 99.9);
    EXPECT_EQ(row.value(QStringLiteral("radio_valueString")).toString(), QStringLiteral("99.9"));
    EXPECT_EQ(row.value(QStringLiteral("radio_type")).toLongLong(), 0);
    EXPECT_FALSE(row.value(QStringLiteral("radio_frequency")).isValid()) << "never written";
    EXPECT_EQ(widgets_.reloads, 0) << "the insert alone does not reload";
}

TEST_F(WidgetRecordTest, UpdateChangesOnlyWhatItsArgumentsAllow) {
    struct Update {
        std::optional<float> volume = std::nullopt;
        std::optional<bool> sleep = std::nullopt;
        std::optional<bool> alarm = std::nullopt;
        std::optional<bool> playing = std::nullopt;
        std::optional<QString> name = std::nullopt;
        std::optional<QString> country = std::nullopt;
    };
    struct Case {
        const char* what;
        Update update;
        QVariantMap changed;
    };
    const QDateTime passedDate = QDateTime(QDate(2026, 3, 2), QTime(6, 15), Qt::UTC);
    const QVariantMap station{{"radio_name", "Jazz"},
                              {"radio_country", "Norway"},
                              {"radio_countrycode", "NO"},
                              {"radio_type", 1},
                              {"radio_value", 1422.0}};
    QVariantMap sleepAndStation = station;
    sleepAndStation.insert(QStringLiteral("is_active_sleep"), true);
    const Case cases[] = {
        {"nothing given", {}, {}},
        {"volume", {.volume = 0.8f}, {{"current_volume", 0.8f}}},
        {"sleep without a station", {.sleep = true}, {{"is_active_sleep", true}}},
        {"sleep with a name only", {.sleep = true, .name = "Jazz"}, {{"is_active_sleep", true}}},
        {"station without sleep", {.name = "Jazz", .country = "Norway"}, {}},
        {"sleep with a station",
         {.sleep = true, .name = "Jazz", .country = "Norway"},
         sleepAndStation},
        {"alarm off",
         {.alarm = false},
         {{"is_active_alarm", false}, {"alarmDateTime", passedDate}}},
        {"alarm on", {.alarm = true}, {{"is_active_alarm", true}, {"alarmDateTime", passedDate}}},
        {"playing", {.playing = false}, {{"is_radio_playing", false}}},
    };
    for (const Case& c : cases) {
        CoreDataShared::insertWidgetState(holder(QStringLiteral("Before")));
        QVariantMap expected = onlyRow();
        for (auto it = c.changed.cbegin(); it != c.changed.cend(); ++it) {
            expected.insert(it.key(), it.value());
        }
        const int reloads = widgets_.reloads;
        CoreDataShared::updateWidgetState(c.update.volume, c.update.sleep, c.update.alarm,
                                          c.update.playing, passedDate, c.update.name,
                                          c.update.country, 1422.0, QStringLiteral("NO"), 1);
        EXPECT_EQ(widgets_.reloads, reloads + 1) << c.what;
        EXPECT_FALSE(CoreDataShared::mainQueueContext()->hasChanges()) << c.what;
        const QVariantMap after = onlyRow();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            EXPECT_EQ(after.value(it.key()), it.value())
                << c.what << ": " << it.key().toStdString();
        }
        // What the widget reads from the file agrees.
        CoreDataShared::mainQueueContext()->performAndWait([] {});
        ObjectContext reader(ConcurrencyType::MainQueue,
                             CoreDataShared::mainQueueContext()->coordinator());
        EXPECT_EQ(valuesOf(reader.execute(RadioWidgetEntity::fetchRequest(), nullptr)->first()),
                  after)
            << c.what;
    }
}

TEST_F(WidgetRecordTest, UpdateWithoutARowSavesNothingAndStillReloadsOnce) {
    const auto before = test::storeFilesState(storePath());
    CoreDataShared::updateWidgetState(1.0f, true, true, true, clock_.now(), QStringLiteral("n"),
                                      QStringLiteral("c"), 1, QStringLiteral("DE"), 0);
    EXPECT_EQ(widgets_.reloads, 1);
    EXPECT_TRUE(CoreDataShared::fetchWidgetStates().isEmpty());
    EXPECT_EQ(test::storeFilesState(storePath()), before);
}

TEST_F(WidgetRecordTest, RepeatingTheSameUpdateSavesNothingButStillReloads) {
    CoreDataShared::insertWidgetState(holder(QStringLiteral("x")));
    const QDateTime when = clock_.now();
    auto tick = [&] {
        CoreDataShared::updateWidgetState(0.5f, true, true, true, when, std::nullopt, std::nullopt,
                                          0, QString(), 0);
    };
    tick();
    const auto before = test::storeFilesState(storePath());
    int saves = 0;
    const int token = CoreDataShared::mainQueueContext()->addDidSaveObserver(
        [&](const ContextSaveNotice&) { ++saves; });
    for (int second = 0; second < 3; ++second) {
        clock_.advance(1s);
        tick();
    }
    CoreDataShared::mainQueueContext()->removeDidSaveObserver(token);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(widgets_.reloads, 4);
    EXPECT_EQ(test::storeFilesState(storePath()), before);
}

TEST_F(WidgetRecordTest, WidgetIsToldToReloadOnlyAfterTheRowIsSaved) {
    CoreDataShared::insertWidgetState(holder(QStringLiteral("x")));
    bool playingWhenTold = true;
    widgets_.onReload = [&] {
        ObjectContext widget(ConcurrencyType::MainQueue,
                             CoreDataShared::mainQueueContext()->coordinator());
        playingWhenTold = widget.execute(RadioWidgetEntity::fetchRequest(), nullptr)
                              ->first()
                              ->value(QStringLiteral("is_radio_playing"))
                              .toBool();
    };
    CoreDataShared::updateWidgetState(std::nullopt, std::nullopt, std::nullopt, false, clock_.now(),
                                      std::nullopt, std::nullopt, 0, QString(), 0);
    EXPECT_EQ(widgets_.reloads, 1);
    EXPECT_FALSE(playingWhenTold);
}

TEST_F(WidgetRecordTest, ResetAtStartLeavesOneFreshRow) {
    // What the previous run left behind.
    RadioWidgetEntityObject old = holder(QStringLiteral("old"));
    old.is_active_alarm = true;
    CoreDataShared::insertWidgetState(old);

    RadioWidgetEntityObject fresh;
    fresh.current_volume = 1.0f;
    fresh.pass_time = 1;
    fresh.total_sleep_time = 10;
    CoreDataShared::insertWidgetState(fresh);
    CoreDataShared::updateWidgetState(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      clock_.now(), std::nullopt, std::nullopt, 0, QString(), 0);
    EXPECT_EQ(rowsOnDisk(), 1);
    EXPECT_EQ(widgets_.reloads, 1);
    const QVariantMap row = onlyRow();
    EXPECT_FALSE(row.value(QStringLiteral("is_active_alarm")).toBool());
    EXPECT_FALSE(row.value(QStringLiteral("is_radio_playing")).toBool());
    EXPECT_EQ(row.value(QStringLiteral("pass_time")).toLongLong(), 1);
    EXPECT_EQ(row.value(QStringLiteral("total_sleep_time")).toLongLong(), 10);
    EXPECT_EQ(row.value(QStringLiteral("radio_name")).toString(), QString());
}

}  // namespace
}  // namespace vellaro
