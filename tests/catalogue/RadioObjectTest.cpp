#include "catalogue/RadioObject.h"
#include "platform/time/ManualClock.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

TEST(CurrentRadioTypeTest, RawValuesGiveBandsAndOthersGiveNone) {
    EXPECT_EQ(currentRadioTypeFromRaw(0), CurrentRadioType::fm);
    EXPECT_EQ(currentRadioTypeFromRaw(1), CurrentRadioType::am);
    EXPECT_EQ(currentRadioTypeFromRaw(2), CurrentRadioType::dab);
    for (qint64 raw : {3LL, 7LL, -1LL, 1000LL}) {
        EXPECT_FALSE(currentRadioTypeFromRaw(raw).has_value()) << raw;
    }
    EXPECT_EQ(bandForCode(7), CurrentRadioType::dab);
    EXPECT_EQ(bandForCode(-3), CurrentRadioType::dab);
}

TEST(FrequencyKeyTest, RoundsToTheBandStepWithHalvesAwayFromZero) {
    struct Case {
        double value;
        CurrentRadioType band;
        double key;
    };
    const Case cases[] = {
        {101.05, CurrentRadioType::fm, 101.1},   {101.14, CurrentRadioType::fm, 101.1},
        {87.45, CurrentRadioType::fm, 87.5},     {999.5, CurrentRadioType::am, 1000},
        {1000.49, CurrentRadioType::am, 1000},   {174.9281, CurrentRadioType::dab, 174.928},
        {227.36, CurrentRadioType::dab, 227.36},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frequencyKey(c.value, c.band), c.key) << c.value;
    }
}

TEST(RadioObjectTest, FmWindowExcludesBothBounds) {
    struct Case {
        QVariant frequency;
        double value;
        bool hasBand;
        QString valueString;
    };
    const Case cases[] = {
        {80.5, 0, false, ""},
        {108.5, 0, false, ""},
        {80.51, 80.51, true, "80.51"},
        {87.5, 87.5, true, "87.5"},
        {100, 100, true, "100.0"},
        {101.1, 101.1, true, "101.1"},
        {QString("95.5"), 0, false, ""},
    };
    for (const Case& c : cases) {
        const auto station = RadioObject::initFromDictionary(
            {{"frequency_FM", c.frequency}, {"url_resolved", "http://x"}}, false, 0);
        EXPECT_EQ(station->value, c.value) << c.frequency.toString().toStdString();
        EXPECT_EQ(station->radio_typeString.has_value(), c.hasBand);
        EXPECT_EQ(station->valueString, c.valueString);
        if (c.hasBand) {
            EXPECT_EQ(station->radio_type, 0);
            EXPECT_EQ(station->radio_typeString, CurrentRadioType::fm);
        }
    }
}

TEST(RadioObjectTest, AmWindowExcludesBothBoundsAndKeepsValueStringEmpty) {
    for (double f : {530.0, 1715.0}) {
        const auto station = RadioObject::initFromDictionary({{"frequency_AM", f}}, false, 1);
        EXPECT_EQ(station->value, 0);
        EXPECT_FALSE(station->radio_typeString.has_value());
    }
    const auto top = RadioObject::initFromDictionary({{"frequency_AM", 1714.9}}, false, 1);
    EXPECT_EQ(top->value, 1714.9);
    EXPECT_EQ(top->radio_type, 1);
    EXPECT_EQ(top->radio_typeString, CurrentRadioType::am);
    EXPECT_EQ(top->valueString, "");
    // The FM key is not read for AM, nor any key for other band codes.
    const auto other =
        RadioObject::initFromDictionary({{"frequency_AM", 1000}, {"frequency_FM", 99.0}}, false, 5);
    EXPECT_EQ(other->value, 0);
    EXPECT_FALSE(other->radio_typeString.has_value());
}

TEST(RadioObjectTest, FmAndAmNamesAreCleanedButDabNamesAreNot) {
    const QString raw = " Radio\tOne\n ";
    EXPECT_EQ(RadioObject::initFromDictionary({{"name", raw}}, false, 0)->name, "RadioOne");
    EXPECT_EQ(RadioObject::initFromDictionary({{"name", raw}}, true, 0)->name, raw);
    // Inner line feeds go, inner spaces stay; a non-breaking space is a blank at the ends.
    EXPECT_EQ(RadioObject::cleanedName(QString::fromUtf8("\u00a0Jazz\n FM\t")), "Jazz FM");
    EXPECT_EQ(RadioObject::cleanedName("\nNews\n"), "News");
}

TEST(RadioObjectTest, FieldsComeFromTheirKeysWhenTheTypesMatch) {
    const QVariantMap record = {
        {"country", "Austria"},    {"countrycode", "AT"},         {"name", 7},
        {"stationuuid", "uuid-1"}, {"url_resolved", "https://s"}, {"frequency_FM", 99.9}};
    const auto station = RadioObject::initFromDictionary(record, false, 0);
    EXPECT_EQ(station->country, "Austria");
    EXPECT_EQ(station->countrycode, "AT");
    EXPECT_EQ(station->name, "");  // a number is not a name
    EXPECT_EQ(station->radioID, "uuid-1");
    EXPECT_EQ(station->url, "https://s");
}

TEST(RadioObjectTest, DabRecordHasItsBandOnlyWithATextAddress) {
    const QVariantMap record = {{"value", 227.36},
                                {"valueString", "227.360 (12C)"},
                                {"radioID", "d1"},
                                {"name", "D"},
                                {"countrycode", "GB"}};
    const auto without = RadioObject::initFromDictionary(record, true, 0);
    EXPECT_FALSE(without->radio_typeString.has_value());
    EXPECT_EQ(without->radio_type, 0);
    EXPECT_EQ(without->value, 227.36);
    EXPECT_EQ(without->valueString, "227.360 (12C)");

    QVariantMap withUrl = record;
    withUrl.insert("url_resolved", "https://d");
    const auto with = RadioObject::initFromDictionary(withUrl, true, 0);
    EXPECT_EQ(with->radio_typeString, CurrentRadioType::dab);
    EXPECT_EQ(with->radio_type, 2);
    EXPECT_EQ(with->radioID, "d1");
    EXPECT_EQ(with->countrycode, "GB");
}

TEST(RadioObjectTest, EmptyDictionaryGivesDefaultsAndCreateDateNow) {
    ManualClock clock(QDateTime(QDate(2026, 5, 1), QTime(7, 30)));
    Clock::setShared(&clock);
    const auto station = RadioObject::initFromDictionary({}, false, 0);
    Clock::setShared(nullptr);
    EXPECT_EQ(station->createDate, QDateTime(QDate(2026, 5, 1), QTime(7, 30)));
    EXPECT_TRUE(station->name.isEmpty());
    EXPECT_TRUE(station->url.isEmpty());
    EXPECT_EQ(station->value, 0);
    EXPECT_EQ(station->radio_type, 0);
    EXPECT_FALSE(station->radio_typeString.has_value());
}

}  // namespace
}  // namespace vellaro
