#include "catalogue/DataShared.h"
#include "platform/haptics/HapticFeedback.h"
#include "support/TestEnvironment.h"
#include "tuner/BandTexts.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

TEST(BandTextsTest, DabUnavailableMessageNamesTheCountryAndTheDabCountries) {
    test::ScopedDefaults defaults;
    test::ScopedBundle bundle;
    bundle.write("countriesJson.json",
                 R"([{"name": "United Kingdom", "iso_3166_1": "GB"},
                     {"name": "Czechia", "iso_3166_1": "CZ"},
                     {"name": "Austria", "iso_3166_1": "AT"},
                     {"name": "Norway", "iso_3166_1": "NO"}])");
    bundle.write("DAB_NO.json", "[]");
    bundle.write("DAB_AT.json", "[]");
    DataShared data(defaults.defaults(), bundle.bundle(), HapticFeedback::shared());
    const QString tail =
        ". We are supporting the following countries and regions:\nAustria\nNorway\n";
    EXPECT_EQ(BandTexts::dabUnavailableMessage("CZ", data),
              "DAB+ is not supported in the Czech Republic" + tail);
    EXPECT_EQ(BandTexts::dabUnavailableMessage("GB", data),
              "DAB+ is not supported in the United Kingdom" + tail);
    EXPECT_EQ(BandTexts::dabUnavailableMessage("AT", data),
              "DAB+ is not supported in Austria" + tail);
}

TEST(BandTextsTest, MoreStationsGroupByKeyAndTitleCountsTheOthers) {
    auto am = [](double v, const char* id) {
        return RadioObject::init("", "", id, 1, CurrentRadioType::am, id, "http://x", v, "");
    };
    const std::vector<RadioObjectPtr> list = {am(999.6, "a"), am(1000.3, "b"), am(1001, "c")};
    const auto group = BandTexts::stationsSharingFrequency(list, CurrentRadioType::am, *list[1]);
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0], list[0]);
    EXPECT_EQ(group[1], list[1]);

    EXPECT_FALSE(BandTexts::moreStationTitle(0));
    EXPECT_FALSE(BandTexts::moreStationTitle(1));
    EXPECT_EQ(BandTexts::moreStationTitle(2), QString("+1 STATION"));
    EXPECT_EQ(BandTexts::moreStationTitle(3), QString("+2 STATIONS"));
    EXPECT_EQ(BandTexts::moreStationTitle(12), QString("+11 STATIONS"));
}

TEST(BandTextsTest, SheetMessageFormatsTheStationsOwnValue) {
    auto make = [](double v, const char* text) {
        return RadioObject::init("", "", "", 0, std::nullopt, "", "", v, text);
    };
    EXPECT_EQ(BandTexts::moreStationsSheetMessage(CurrentRadioType::fm, *make(98.06, "")),
              "Radio stations on the frequency of 98.1 MHz");
    EXPECT_EQ(BandTexts::moreStationsSheetMessage(CurrentRadioType::am, *make(999.6, "")),
              "Radio stations on the frequency of 1000 kHz");
    EXPECT_EQ(
        BandTexts::moreStationsSheetMessage(CurrentRadioType::dab, *make(227.36, "227.360 (12C)")),
        "Radio stations on the frequency of 227.360 (12C)");
}

TEST(BandTextsTest, SelectorImagesAndColours) {
    EXPECT_EQ(BandTexts::scaleLetteringImage(CurrentRadioType::am), "bg_FM_Text_AM_kHz_2");
    EXPECT_EQ(BandTexts::selectorBackgroundImage(CurrentRadioType::am), "bg_TypeSelected_AM");
    EXPECT_EQ(BandTexts::selectorBackgroundImage(CurrentRadioType::dab), "bg_typeSelected_DAB");
    EXPECT_EQ(BandTexts::switchModeMessage(CurrentRadioType::dab),
              "Are you sure you want to switch to DAB mode?");
    EXPECT_EQ(BandTexts::segmentTitleColor(true), QColor(39, 39, 37));
    EXPECT_EQ(BandTexts::segmentTitleColor(false), QColor(110, 108, 104));
}

}  // namespace
}  // namespace vellaro
