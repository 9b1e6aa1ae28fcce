#pragma once

#include <QString>

#include <optional>

namespace vellaro {

enum class PikoraMonth {
    january = 1,
    february,
    march,
    april,
    may,
    june,
    july,
    august,
    september,
    october,
    november,
    december
};

// The month of a number from 1 to 12; none for any other number.
std::optional<PikoraMonth> pikoraMonthFromRaw(int raw);
// "JAN" to "DEC".
QString toString(PikoraMonth month);

}  // namespace vellaro
