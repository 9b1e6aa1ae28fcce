#pragma once

#include "components/pickers/PikoraTimePickerResult.h"

namespace vellaro {

class PikoraTimePickerViewController;

// Receives the time a time picker was set to.
class PikoraTimePickerViewControllerDelegate {
public:
    virtual ~PikoraTimePickerViewControllerDelegate() = default;
    virtual void timePickerDidSet(PikoraTimePickerViewController* picker,
                                  const PikoraTimePickerResult& result) = 0;
};

// What an owner can trigger on a time picker.
class PikoraTimePickerViewControllerInteraction {
public:
    virtual ~PikoraTimePickerViewControllerInteraction() = default;
    virtual void didTapOkay() = 0;
    virtual void didTapCancel() = 0;
};

}  // namespace vellaro
