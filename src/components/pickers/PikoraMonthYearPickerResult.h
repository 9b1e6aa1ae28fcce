#pragma once

#include "components/pickers/PikoraMonth.h"

#include <QString>

namespace vellaro {

// A picked month of a year.
struct PikoraMonthYearPickerResult {
    PikoraMonth month = PikoraMonth::january;
    int year = 0;

    // "MAR 2024".
    QString description() const;
    bool operator==(const PikoraMonthYearPickerResult&) const = default;
};

}  // namespace vellaro
