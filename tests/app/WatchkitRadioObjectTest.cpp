#include "app/WatchkitRadioObject.h"

#include "support/ScopedStore.h"

#include "catalogue/CoreDataShared.h"
#include "catalogue/FavoriteEntity.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vellaro {
namespace {

const QDateTime kReference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

WatchkitRadioObject sample() {
    WatchkitRadioObject r;
    r.id = QStringLiteral("id-1");
    r.country = QStringLiteral("Germany");
    r.countrycode = QStringLiteral("DE");
    r.createDate = kReference.addSecs(10);
    r.name = QStringLiteral("Radio Eins");
    r.radio_type = 0;
    r.radioID = QStringLiteral("id-1");
    r.url = QStringLiteral("https://example.invalid/stream");
    r.value = 95.8;
    r.valueString = QStringLiteral("95.8");
    return r;
}

QJsonObject sampleObject() {
    return QJsonDocument::fromJson(sample().toJson()).object();
}

QByteArray arrayOf(const QJsonObject& object) {
    return QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Compact);
}

TEST(WatchkitRadioObject, EncodesTheTenKeysWithTheirJsonTypes) {
    const QJsonObject object = sampleObject();
    EXPECT_EQ(object.keys().size(), 10);
    EXPECT_EQ(object.value(QStringLiteral("createDate")).toDouble(), 10.0);
    EXPECT_TRUE(sample().toJson().contains("\"createDate\":10"));
    EXPECT_TRUE(sample().toJson().contains("\"radio_type\":0"));
    for (const char* text : {"id", "country", "countrycode", "name", "radioID", "url",
                             "valueString"}) {
        EXPECT_TRUE(object.value(QString::fromLatin1(text)).isString()) << text;
    }
    EXPECT_EQ(object.value(QStringLiteral("value")).toDouble(), 95.8);
    // Before the reference date the seconds are negative.
    WatchkitRadioObject early = sample();
    early.createDate = kReference.addSecs(-90);
    EXPECT_EQ(QJsonDocument::fromJson(early.toJson()).object().value("createDate").toDouble(),
              -90.0);
}

TEST(WatchkitRadioObject, DecodesWhatItEncodesAndRefusesMissingOrMistypedKeys) {
    QString error;
    const auto back = WatchkitRadioObject::arrayFromJson(
        WatchkitRadioObject::toJson({sample(), sample()}), &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->size(), 2u);
    EXPECT_TRUE(back->front() == sample());

    struct Case {
        const char* what;
        std::function<void(QJsonObject&)> change;
        bool decodes;
    };
    const Case cases[] = {
        {"extra key", [](QJsonObject& o) { o.insert("extra", 1); }, true},
        {"radio_type as 7.0", [](QJsonObject& o) { o.insert("radio_type", 7.0); }, true},
        {"no valueString", [](QJsonObject& o) { o.remove("valueString"); }, false},
        {"no createDate", [](QJsonObject& o) { o.remove("createDate"); }, false},
        {"name as number", [](QJsonObject& o) { o.insert("name", 3); }, false},
        {"radio_type as text", [](QJsonObject& o) { o.insert("radio_type", "0"); }, false},
        {"radio_type as 1.5", [](QJsonObject& o) { o.insert("radio_type", 1.5); }, false},
        {"value as text", [](QJsonObject& o) { o.insert("value", "95.8"); }, false},
        {"createDate as text", [](QJsonObject& o) { o.insert("createDate", "now"); }, false},
        {"url as null", [](QJsonObject& o) { o.insert("url", QJsonValue::Null); }, false},
    };
    for (const Case& c : cases) {
        QJsonObject object = sampleObject();
        c.change(object);
        error.clear();
        const auto decoded = WatchkitRadioObject::arrayFromJson(arrayOf(object), &error);
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.what;
        EXPECT_EQ(error.isEmpty(), c.decodes) << c.what;
    }
    for (const QByteArray& notAList : {QByteArray("{}"), QByteArray("[1]"), QByteArray("[{"),
                                       QByteArray()}) {
        EXPECT_FALSE(WatchkitRadioObject::arrayFromJson(notAList, &error)) << notAList.data();
    }
    const auto none = WatchkitRadioObject::arrayFromJson("[]", &error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(WatchkitRadioObject, RecordsDifferingOnlyInCreateDateAreNotEqual) {
    WatchkitRadioObject later = sample();
    later.createDate = later.createDate.addMSecs(1);
    EXPECT_FALSE(later == sample());
    EXPECT_TRUE(sample() == sample());
    EXPECT_EQ(qHash(sample()), qHash(sample()));
}

TEST(WatchkitRadioObject, ConvertsToAStationWithTheBandOfItsType) {
    const std::pair<qint64, CurrentRadioType> bands[] = {{0, CurrentRadioType::fm},
                                                         {1, CurrentRadioType::am},
                                                         {2, CurrentRadioType::dab},
                                                         {7, CurrentRadioType::dab},
                                                         {-1, CurrentRadioType::dab}};
    for (const auto& [type, band] : bands) {
        WatchkitRadioObject record = sample();
        record.id = QStringLiteral("not used");
        record.radio_type = type;
        const RadioObjectPtr station = record.toStation();
        EXPECT_EQ(station->radio_typeString, band) << type;
        EXPECT_EQ(station->radio_type, type);
        EXPECT_EQ(station->radioID, QStringLiteral("id-1"));
        EXPECT_EQ(station->countrycode, QStringLiteral("DE"));
        EXPECT_EQ(station->url, record.url);
        EXPECT_EQ(station->value, 95.8);
        EXPECT_EQ(station->valueString, QStringLiteral("95.8"));
    }
}

TEST(WatchkitRadioObject, FromAStationAndTheEmptyRecord) {
    const QDateTime now = kReference.addSecs(1000);
    const RadioObjectPtr station =
        RadioObject::init(QStringLiteral("Japan"), QStringLiteral("JP"), QStringLiteral("J-Wave"),
                          0, CurrentRadioType::fm, QStringLiteral("jw"),
                          QStringLiteral("http://127.0.0.1/jw"), 81.3, QStringLiteral("81.3"));
    const WatchkitRadioObject r = WatchkitRadioObject::fromStation(*station, now);
    EXPECT_EQ(r.id, QStringLiteral("jw"));
    EXPECT_EQ(r.radioID, QStringLiteral("jw"));
    EXPECT_EQ(r.createDate, now);
    EXPECT_EQ(r.name, QStringLiteral("J-Wave"));
    const WatchkitRadioObject none = WatchkitRadioObject::empty(now);
    EXPECT_TRUE(none.id.isEmpty() && none.name.isEmpty() && none.url.isEmpty());
    EXPECT_EQ(none.radio_type, 0);
    EXPECT_EQ(none.value, 0);
    EXPECT_EQ(QJsonDocument::fromJson(none.toJson()).object().keys().size(), 10);
}

TEST(WatchkitRadioObject, FavouriteRowsConvertAndRowsLackingAnAttributeAreSkipped) {
    test::ScopedStore store;
    CoreDataShared::insertFavorite(*RadioObject::init(
        QStringLiteral("Japan"), QStringLiteral("JP"), QStringLiteral("J-Wave"), 1,
        CurrentRadioType::am, QStringLiteral("jw"), QStringLiteral("http://127.0.0.1/jw"), 810,
        QStringLiteral("810")));
    const QDateTime now = kReference.addSecs(5);
    const QList<ManagedObjectPtr> rows = CoreDataShared::fetchAllFavorites();
    ASSERT_EQ(rows.size(), 1);
    const auto record = WatchkitRadioObject::fromFavorite(*rows.first(), now);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->id, QStringLiteral("jw"));
    EXPECT_EQ(record->radio_type, 1);
    EXPECT_EQ(record->value, 810);
    EXPECT_EQ(record->createDate, now);  // not the row's own date

    for (const char* attribute : {"name", "url", "radioID", "radio_type", "value"}) {
        rows.first()->setValue(QString::fromLatin1(attribute), QVariant());
        EXPECT_FALSE(WatchkitRadioObject::fromFavorite(*rows.first(), now)) << attribute;
        rows.first()->setValue(QStringLiteral("name"), QStringLiteral("J-Wave"));
        rows.first()->setValue(QStringLiteral("url"), QStringLiteral("http://127.0.0.1/jw"));
        rows.first()->setValue(QStringLiteral("radioID"), QStringLiteral("jw"));
        rows.first()->setValue(QStringLiteral("radio_type"), 1);
        rows.first()->setValue(QStringLiteral("value"), 810.0);
        EXPECT_TRUE(WatchkitRadioObject::fromFavorite(*rows.first(), now)) << attribute;
    }
}

}  // namespace
}  // namespace vellaro
