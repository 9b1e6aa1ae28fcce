#pragma once

#include "components/pickers/PikoraMonthYearPickerResult.h"

namespace vellaro {

class PikoraMonthYearPickerViewController;

// Hears the month and year picker's "Set" (with the picked month) and "Cancel".
class PikoraMonthYearPickerViewControllerDelegate {
public:
    virtual ~PikoraMonthYearPickerViewControllerDelegate() = default;
    virtual void monthYearPickerDidSet(PikoraMonthYearPickerViewController* picker,
                                       const PikoraMonthYearPickerResult& result) = 0;
    virtual void monthYearPickerDidCancel(PikoraMonthYearPickerViewController* picker) = 0;
};

// The month and year picker's buttons.
class PikoraMonthYearPickerViewControllerInteraction {
public:
    virtual ~PikoraMonthYearPickerViewControllerInteraction() = default;
    virtual void didTapSet() = 0;
    virtual void didTapCancel() = 0;
};

}  // namespace vellaro
