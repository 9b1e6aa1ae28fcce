#include "catalogue/AlarmEntityObject.h"

#include "platform/time/Clock.h"

namespace vellaro {

AlarmEntityObject::AlarmEntityObject()
    : alarmDateTime(Clock::shared().now()), createDate(alarmDateTime) {}

}  // namespace vellaro
