#include "StoreFixture.h"

#include "catalogue/FavoriteEntity.h"
#include "catalogue/FavoriteEntityObject.h"

namespace vellaro {
namespace {

using namespace std::chrono_literals;

class StoredFavoritesTest : public test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        openStore();
        ASSERT_TRUE(stops_.empty());
    }

    static QStringList ids(const QList<ManagedObjectPtr>& rows) {
        QStringList out;
        for (const ManagedObjectPtr& row : rows) {
            out.append(row->value(QStringLiteral("radioID")).toString());
        }
        return out;
    }
};

TEST_F(StoredFavoritesTest, FavouritesComeNewestFirst) {
    EXPECT_TRUE(CoreDataShared::fetchAllFavorites().isEmpty());
    for (const char* id : {"first", "second", "third"}) {
        CoreDataShared::insertFavorite(*station(QString::fromLatin1(id), 0));
        clock_.advance(1min);
    }
    EXPECT_EQ(ids(CoreDataShared::fetchAllFavorites()), (QStringList{"third", "second", "first"}));

    // Within one clock tick the one stored last still counts as the newest.
    CoreDataShared::insertFavorite(*station(QStringLiteral("fourth"), 1));
    CoreDataShared::insertFavorite(*station(QStringLiteral("fifth"), 1));
    EXPECT_EQ(ids(CoreDataShared::fetchAllFavorites()),
              (QStringList{"fifth", "fourth", "third", "second", "first"}));
}

TEST_F(StoredFavoritesTest, InsertStoresEveryFieldOfTheStationAndStampsNow) {
    RadioObjectPtr source = station(QStringLiteral("id-1"), 2, QStringLiteral("Klassik"));
    source->valueString = QStringLiteral("5C");
    source->value = 178.352;
    source->createDate = QDateTime::fromMSecsSinceEpoch(0);
    clock_.advance(90s);
    CoreDataShared::insertFavorite(*source);

    const QList<ManagedObjectPtr> rows = CoreDataShared::fetchAllFavorites();
    ASSERT_EQ(rows.size(), 1);
    auto favorite = std::dynamic_pointer_cast<FavoriteEntity>(rows.first());
    ASSERT_NE(favorite, nullptr);
    EXPECT_EQ(favorite->country(), QStringLiteral("Germany"));
    EXPECT_EQ(favorite->countrycode(), QStringLiteral("DE"));
    EXPECT_EQ(favorite->createDate(), clock_.now());
    EXPECT_EQ(favorite->name(), QStringLiteral("Klassik"));
    EXPECT_EQ(favorite->radio_type(), 2);
    EXPECT_EQ(favorite->radioID(), QStringLiteral("id-1"));
    EXPECT_EQ(favorite->url(), QStringLiteral("http://127.0.0.1/id-1"));
    EXPECT_EQ(favorite->value(), 178.352);
    EXPECT_EQ(favorite->valueString(), QStringLiteral("5C"));
    EXPECT_FALSE(CoreDataShared::mainQueueContext()->hasChanges());
}

TEST_F(StoredFavoritesTest, FindMatchesIdentityAndBandTogether) {
    CoreDataShared::insertFavorite(*station(QStringLiteral("abc"), 0));
    CoreDataShared::insertFavorite(*station(QStringLiteral("xyz"), 1));
    struct Case {
        const char* radioID;
        qint64 band;
        bool found;
    };
    const Case cases[] = {
        {"abc", 0, true},  {"abc", 1, false}, {"abc", 2, false}, {"xyz", 1, true},
        {"xyz", 0, false}, {"ABC", 0, false}, {"ab", 0, false},  {"abc' OR '1'='1", 0, false},
    };
    for (const Case& c : cases) {
        const ManagedObjectPtr found =
            CoreDataShared::findFavorite(*station(QString::fromLatin1(c.radioID), 0), c.band);
        EXPECT_EQ(found != nullptr, c.found) << c.radioID << " band " << c.band;
        if (found) {
            EXPECT_EQ(found->value(QStringLiteral("radioID")).toString(),
                      QString::fromLatin1(c.radioID));
            EXPECT_EQ(found->value(QStringLiteral("radio_type")).toLongLong(), c.band);
        }
    }
}

TEST_F(StoredFavoritesTest, SameStationTwiceGivesTwoRowsAndFindGivesOne) {
    const RadioObjectPtr same = station(QStringLiteral("dup"), 0);
    CoreDataShared::insertFavorite(*same);
    CoreDataShared::insertFavorite(*same);
    const QList<ManagedObjectPtr> rows = CoreDataShared::fetchAllFavorites();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_NE(rows[0]->objectID(), rows[1]->objectID());
    const ManagedObjectPtr found = CoreDataShared::findFavorite(*same, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found == rows[0] || found == rows[1]);
}

TEST_F(StoredFavoritesTest, FindByNameMatchesTheWholeNameExactly) {
    CoreDataShared::insertFavorite(*station(QStringLiteral("a"), 0, QStringLiteral("Radio Eins")));
    CoreDataShared::insertFavorite(*station(QStringLiteral("b"), 0, QStringLiteral("Radio Zwei")));
    const ManagedObjectPtr found = CoreDataShared::findFavoriteByName(QStringLiteral("Radio Zwei"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->value(QStringLiteral("radioID")).toString(), QStringLiteral("b"));
    EXPECT_EQ(CoreDataShared::findFavoriteByName(QStringLiteral("Radio")), nullptr);
    EXPECT_EQ(CoreDataShared::findFavoriteByName(QStringLiteral("radio zwei")), nullptr);
}

TEST_F(StoredFavoritesTest, FavouriteBecomesAStationWithItsBandFromTheCode) {
    struct Case {
        qint64 code;
        std::optional<CurrentRadioType> band;
    };
    const Case cases[] = {{0, CurrentRadioType::fm},
                          {1, CurrentRadioType::am},
                          {2, CurrentRadioType::dab},
                          {7, CurrentRadioType::dab},
                          {-1, CurrentRadioType::dab}};
    for (const Case& c : cases) {
        RadioObjectPtr source = station(QStringLiteral("conv"), c.code, QStringLiteral("Name"));
        source->radio_typeString = std::nullopt;
        CoreDataShared::insertFavorite(*source);
        const ManagedObjectPtr row = CoreDataShared::findFavorite(*source, c.code);
        ASSERT_NE(row, nullptr) << c.code;
        clock_.advance(5s);
        const RadioObjectPtr back = CoreDataShared::stationFromFavorite(row);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->radio_type, c.code);
        EXPECT_EQ(back->radio_typeString, c.band) << c.code;
        EXPECT_EQ(back->country, QStringLiteral("Germany"));
        EXPECT_EQ(back->countrycode, QStringLiteral("DE"));
        EXPECT_EQ(back->name, QStringLiteral("Name"));
        EXPECT_EQ(back->radioID, QStringLiteral("conv"));
        EXPECT_EQ(back->url, QStringLiteral("http://127.0.0.1/conv"));
        EXPECT_EQ(back->value, 101.1);
        EXPECT_EQ(back->valueString, QStringLiteral("101.1"));
        EXPECT_EQ(back->createDate, clock_.now());
        CoreDataShared::discardObjectAndSave(row);
    }
    EXPECT_EQ(CoreDataShared::stationFromFavorite(nullptr), nullptr);
}

TEST_F(StoredFavoritesTest, DeletedFavouriteIsGoneOnceSaved) {
    CoreDataShared::insertFavorite(*station(QStringLiteral("keep"), 0));
    CoreDataShared::insertFavorite(*station(QStringLiteral("drop"), 0));
    const ManagedObjectPtr row =
        CoreDataShared::findFavorite(*station(QStringLiteral("drop"), 0), 0);
    ASSERT_NE(row, nullptr);

    bool completed = false;
    CoreDataShared::discardObject(row, [&] {
        completed = true;
        // Deleted in the context, not yet saved.
        EXPECT_TRUE(CoreDataShared::mainQueueContext()->hasChanges());
    });
    EXPECT_TRUE(completed);
    EXPECT_EQ(ids(CoreDataShared::fetchAllFavorites()), QStringList{"keep"});
    CoreDataShared::saveContext();
    EXPECT_FALSE(CoreDataShared::mainQueueContext()->hasChanges());

    // A second instance over the same file sees what was saved.
    CoreDataShared::setShared(nullptr);
    store_.reset();
    openStore();
    EXPECT_EQ(ids(CoreDataShared::fetchAllFavorites()), QStringList{"keep"});
}

TEST_F(StoredFavoritesTest, HolderStartsEmptyAtNow) {
    const FavoriteEntityObject holder;
    EXPECT_EQ(holder.createDate, clock_.now());
    EXPECT_TRUE(holder.country.isEmpty() && holder.countrycode.isEmpty() && holder.name.isEmpty() &&
                holder.radioID.isEmpty() && holder.url.isEmpty() && holder.valueString.isEmpty());
    EXPECT_EQ(holder.radio_type, 0);
    EXPECT_EQ(holder.value, 0);
}

}  // namespace
}  // namespace vellaro
