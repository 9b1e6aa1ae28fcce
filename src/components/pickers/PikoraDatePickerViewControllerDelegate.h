#pragma once

#include "components/pickers/PikoraDatePickerResult.h"

namespace vellaro {

class PikoraDatePickerViewController;

// Hears the date picker's "Set" (with the picked date) and "Cancel".
class PikoraDatePickerViewControllerDelegate {
public:
    virtual ~PikoraDatePickerViewControllerDelegate() = default;
    virtual void datePickerDidSet(PikoraDatePickerViewController* picker,
                                  const PikoraDatePickerResult& result) = 0;
    virtual void datePickerDidCancel(PikoraDatePickerViewController* picker) = 0;
};

// The date picker's buttons.
class PikoraDatePickerViewControllerInteraction {
public:
    virtual ~PikoraDatePickerViewControllerInteraction() = default;
    virtual void didTapSet() = 0;
    virtual void didTapCancel() = 0;
};

}  // namespace vellaro
