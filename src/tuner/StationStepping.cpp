#include "tuner/StationStepping.h"

namespace vellaro {

std::optional<size_t> StationStepping::nextIndex(const std::vector<RadioObjectPtr>& stations,
                                                 CurrentRadioType band, double tunedFrequency) {
    const double tuned = frequencyKey(tunedFrequency, band);
    for (size_t i = 0; i < stations.size(); ++i) {
        if (frequencyKey(stations[i]->value, band) > tuned) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> StationStepping::previousIndex(const std::vector<RadioObjectPtr>& stations,
                                                     CurrentRadioType band, double tunedFrequency) {
    const double tuned = frequencyKey(tunedFrequency, band);
    for (size_t i = stations.size(); i-- > 0;) {
        if (frequencyKey(stations[i]->value, band) < tuned) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace vellaro
