#pragma once

#include "components/pickers/TimeMeridian.h"

#include <QString>

namespace vellaro {

// A picked time of day.
struct PikoraTimePickerResult {
    int hour = 0;
    int minute = 0;
    bool is24 = false;
    TimeMeridian meridian = TimeMeridian::am;

    // Hour and minute without leading zeros ("7:5"), then " AM" or " PM" in 12-hour form.
    QString description() const;
    bool operator==(const PikoraTimePickerResult&) const = default;
};

}  // namespace vellaro
