#include "tuner/DialTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vellaro {
namespace {

class DialTablesTest : public ::testing::Test {
protected:
    void SetUp() override { dial.build(); }
    DialTables dial;
};

TEST_F(DialTablesTest, TablesHaveTheirTicks) {
    ASSERT_EQ(dial.arrayFrequency_FM.size(), 277u);
    EXPECT_EQ(dial.arrayFrequency_FM.front(), 80.5);
    EXPECT_EQ(dial.arrayFrequency_FM.back(), std::fma(276.0, 0.1, 80.5));
    EXPECT_EQ(dial.arrayFrequency_FM.back(), 108.10000000000001);
    EXPECT_EQ(dial.tickText(CurrentRadioType::fm, 276).frequency, "108.1");

    ASSERT_EQ(dial.arrayFrequency_AM.size(), 1181u);
    EXPECT_EQ(dial.arrayFrequency_AM.front(), 530);
    EXPECT_EQ(dial.arrayFrequency_AM.back(), 1710);

    ASSERT_EQ(dial.arrayDab.size(), 37u);
    ASSERT_EQ(dial.arrayFrequency_DAB.size(), 103u);
    const std::vector<double> head = {174, 174.928, 175, 176, 176.64, 177, 178, 178.352};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), dial.arrayFrequency_DAB.begin()));
    EXPECT_EQ(dial.arrayFrequency_DAB[51], 205.28);
    EXPECT_EQ(dial.arrayFrequency_DAB[87], 227.352);
    EXPECT_EQ(dial.arrayFrequency_DAB[88], 227.36);
    EXPECT_EQ(dial.arrayFrequency_DAB[95], 232.496);
    EXPECT_EQ(dial.arrayFrequency_DAB[102], 239);
    EXPECT_TRUE(std::adjacent_find(dial.arrayFrequency_DAB.begin(), dial.arrayFrequency_DAB.end(),
                                   [](double a, double b) { return !(a < b); }) ==
                dial.arrayFrequency_DAB.end());

    dial.build();  // a second build changes nothing
    EXPECT_EQ(dial.arrayFrequency_FM.size(), 277u);
}

TEST_F(DialTablesTest, RowsOfFrequencies) {
    struct Case {
        CurrentRadioType band;
        double value;
        std::optional<int> row;
        bool valid;
    };
    const Case cases[] = {
        {CurrentRadioType::fm, 87.5, 70, true},     {CurrentRadioType::fm, 108.1, 276, true},
        {CurrentRadioType::fm, 87.45, 70, true},    {CurrentRadioType::fm, 108.3, 278, false},
        {CurrentRadioType::fm, 80.5, 0, true},      {CurrentRadioType::am, 1000, 470, true},
        {CurrentRadioType::am, 999.5, 470, true},   {CurrentRadioType::am, 1714.9, 1185, false},
        {CurrentRadioType::dab, 174.928, 1, true},  {CurrentRadioType::dab, 227.36, 88, true},
        {CurrentRadioType::dab, 227.352, 87, true}, {CurrentRadioType::dab, 210.096, {}, false},
        {CurrentRadioType::dab, 174, 0, true},
    };
    for (const Case& c : cases) {
        const auto row = dial.rowForFrequency(c.band, c.value);
        EXPECT_EQ(row, c.row) << c.value;
        EXPECT_EQ(row && dial.isValidRow(c.band, *row), c.valid) << c.value;
        if (row && !c.valid) {
            EXPECT_FALSE(dial.frequencyAt(c.band, *row).has_value());
        }
    }
}

TEST_F(DialTablesTest, TickTexts) {
    struct Case {
        CurrentRadioType band;
        int row;
        const char* text;
        const char* unit;
    };
    const Case cases[] = {
        {CurrentRadioType::fm, 0, "80.5", "MHz"},     {CurrentRadioType::fm, 70, "87.5", "MHz"},
        {CurrentRadioType::am, 470, "1000", "kHz"},   {CurrentRadioType::dab, 0, "174", "MHz"},
        {CurrentRadioType::dab, 1, "174.928", "MHz"}, {CurrentRadioType::dab, 88, "227.360", "MHz"},
        {CurrentRadioType::dab, 102, "239", "MHz"},
    };
    for (const Case& c : cases) {
        const auto text = dial.tickText(c.band, c.row);
        EXPECT_EQ(text.frequency, c.text);
        EXPECT_EQ(text.unit, c.unit);
    }
    EXPECT_TRUE(dial.tickText(CurrentRadioType::fm, 277).frequency.isEmpty());
}

TEST_F(DialTablesTest, NeedleTurnsByTwoHundredFortyDegreesOverTheBand) {
    EXPECT_EQ(dial.needleAngle(CurrentRadioType::fm, 0), 0);
    EXPECT_DOUBLE_EQ(dial.needleAngle(CurrentRadioType::dab, 1),
                     240.0 / 103 * std::numbers::pi / 180);
    EXPECT_NEAR(dial.needleAngle(CurrentRadioType::fm, 276) * 180 / std::numbers::pi, 239.13, 0.01);
    EXPECT_NEAR(dial.needleAngle(CurrentRadioType::am, 1) * 180 / std::numbers::pi, 0.203, 0.001);
}

TEST_F(DialTablesTest, StationsOnTicksWhileDraggingAndAtRest) {
    auto station = [](double value) {
        return RadioObject::init("", "", QString::number(value), 1, CurrentRadioType::am, "",
                                 "http://x", value, "");
    };
    const std::vector<RadioObjectPtr> am = {station(999.94), station(1000.04), station(1000.2)};
    // While dragging AM compares tenths: 1000.04 sits on 1000, 999.94 and 1000.2 do not.
    EXPECT_EQ(DialTables::stationOnTickWhileDragging(am, CurrentRadioType::am, 1000), am[1]);
    EXPECT_EQ(DialTables::stationOnTickWhileDragging({am[2]}, CurrentRadioType::am, 1000), nullptr);
    // At rest (and for next/previous) the whole-kHz key puts both on 1000.
    EXPECT_EQ(DialTables::restKey(CurrentRadioType::am, 1000.2), 1000);
    EXPECT_EQ(DialTables::restKey(CurrentRadioType::am, 1000.04), 1000);

    const std::vector<RadioObjectPtr> fm = {station(98.06), station(98.1)};
    EXPECT_EQ(DialTables::stationOnTickWhileDragging(fm, CurrentRadioType::fm,
                                                     dial.arrayFrequency_FM[176]),
              fm[0]);
    const std::vector<RadioObjectPtr> dab = {station(227.352), station(227.36)};
    EXPECT_EQ(DialTables::stationOnTickWhileDragging(dab, CurrentRadioType::dab, 227.36), dab[1]);
}

}  // namespace
}  // namespace vellaro
