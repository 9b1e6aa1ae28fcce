#pragma once

#include <QtGlobal>

#include <optional>

namespace vellaro {

// The band of a station or of the dial.
enum class CurrentRadioType : qint64 { fm = 0, am = 1, dab = 2 };

// 0, 1 and 2 give their band; any other value gives no band.
std::optional<CurrentRadioType> currentRadioTypeFromRaw(qint64 raw);

constexpr qint64 rawValue(CurrentRadioType band) {
    return static_cast<qint64>(band);
}

// Band codes other than 0 (FM) and 1 (AM) count as DAB+ wherever a band must be chosen.
CurrentRadioType bandForCode(qint64 code);

// A frequency brought to its band's step: FM tenths, AM whole kHz, DAB+ thousandths,
// halves rounded away from zero.
double frequencyKey(double value, CurrentRadioType band);

}  // namespace vellaro
