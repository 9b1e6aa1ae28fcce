#pragma once

namespace vellaro {

class SelectRadioViewController;

// Hears the sleep length the sleep-time picker hands back.
class SelectRadioDelegate {
public:
    virtual ~SelectRadioDelegate() = default;
    virtual void didSelectSleepTime(SelectRadioViewController* picker, int seconds) = 0;
};

}  // namespace vellaro
