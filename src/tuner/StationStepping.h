#pragma once

#include "catalogue/RadioObject.h"

#include <optional>
#include <vector>

namespace vellaro {

// Next and previous station from the tuned frequency, compared by frequency keys.
// Next scans the list upwards for the first key strictly above the tuned one; previous scans
// downwards for the first key strictly below. No wrap-around.
class StationStepping {
public:
    static std::optional<size_t> nextIndex(const std::vector<RadioObjectPtr>& stations,
                                           CurrentRadioType band, double tunedFrequency);
    static std::optional<size_t> previousIndex(const std::vector<RadioObjectPtr>& stations,
                                               CurrentRadioType band, double tunedFrequency);
};

}  // namespace vellaro
