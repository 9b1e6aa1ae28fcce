#include "catalogue/CurrentRadioType.h"

#include <cmath>

namespace vellaro {

std::optional<CurrentRadioType> currentRadioTypeFromRaw(qint64 raw) {
    switch (raw) {
        case 0:
            return CurrentRadioType::fm;
        case 1:
            return CurrentRadioType::am;
        case 2:
            return CurrentRadioType::dab;
        default:
            return std::nullopt;
    }
}

CurrentRadioType bandForCode(qint64 code) {
    if (code == 0) {
        return CurrentRadioType::fm;
    }
    if (code == 1) {
        return CurrentRadioType::am;
    }
    return CurrentRadioType::dab;
}

double frequencyKey(double value, CurrentRadioType band) {
    double scale = 1.0;
    switch (band) {
        case CurrentRadioType::fm:
            scale = 10.0;
            break;
        case CurrentRadioType::am:
            scale = 1.0;
            break;
        case CurrentRadioType::dab:
            scale = 1000.0;
            break;
    }
    return std::round(value * scale) / scale;
}

}  // namespace vellaro
