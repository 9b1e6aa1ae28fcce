#pragma once

#include "catalogue/RadioObject.h"

#include <QDateTime>

namespace vellaro {

class NewAlarmViewController;

// Hears the alarm the alarm setup screen hands back: its station and the moment it fires.
class NewAlarmViewControllerDelegate {
public:
    virtual ~NewAlarmViewControllerDelegate() = default;
    virtual void didSetAlarm(NewAlarmViewController* controller, const RadioObjectPtr& station,
                             const QDateTime& fireDate) = 0;
};

}  // namespace vellaro
