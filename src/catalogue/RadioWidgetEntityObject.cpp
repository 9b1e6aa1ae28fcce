#include "catalogue/RadioWidgetEntityObject.h"

#include "platform/time/Clock.h"

namespace vellaro {

RadioWidgetEntityObject::RadioWidgetEntityObject() : alarmDateTime(Clock::shared().now()) {}

}  // namespace vellaro
