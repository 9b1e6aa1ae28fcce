#include "tuner/StationStepping.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

RadioObjectPtr station(double value, const QString& name = {}) {
    return RadioObject::init("", "", name, 0, std::nullopt, name, "http://x", value, "");
}

std::vector<RadioObjectPtr> stations(std::initializer_list<double> values) {
    std::vector<RadioObjectPtr> out;
    for (double v : values) {
        out.push_back(station(v, QString::number(v)));
    }
    return out;
}

TEST(StationSteppingTest, NextAndPreviousByFrequencyKey) {
    struct Case {
        const char* what;
        CurrentRadioType band;
        std::vector<RadioObjectPtr> list;
        double tuned;
        std::optional<size_t> next;
        std::optional<size_t> previous;
    };
    const auto twoOn1012 =
        std::vector<RadioObjectPtr>{station(99.0, "X"), station(101.2, "A"), station(101.2, "B")};
    const Case cases[] = {
        {"skips stations on the tuned frequency", CurrentRadioType::fm,
         stations({97.5, 98.0, 98.0, 99.3}), 98.0, 3, 0},
        {"first of the next frequency, last of the previous", CurrentRadioType::fm, twoOn1012,
         100.0, 1, 0},
        {"previous takes the last station on the lower frequency", CurrentRadioType::fm, twoOn1012,
         102.0, std::nullopt, 2},
        {"no wrap-around", CurrentRadioType::fm, stations({88.0, 90.0}), 95.0, std::nullopt, 1},
        {"below the first", CurrentRadioType::fm, stations({88.0, 90.0}), 87.0, 0, std::nullopt},
        {"AM key 999 is not above 999", CurrentRadioType::am, stations({999.4, 1010}), 999, 1,
         std::nullopt},
        {"DAB+ keeps file order", CurrentRadioType::dab, stations({202.928, 178.352, 185.36}), 174,
         0, std::nullopt},
        {"DAB+ previous is the last below in file order", CurrentRadioType::dab,
         stations({178.352, 185.36, 176.64}), 190, std::nullopt, 2},
        {"empty band", CurrentRadioType::am, {}, 1000, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StationStepping::nextIndex(c.list, c.band, c.tuned), c.next) << c.what;
        EXPECT_EQ(StationStepping::previousIndex(c.list, c.band, c.tuned), c.previous) << c.what;
    }
}

}  // namespace
}  // namespace vellaro
