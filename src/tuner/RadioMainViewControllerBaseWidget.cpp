// The main screen's upkeep of the widget record.
#include "tuner/RadioMainViewControllerBase.h"

#include "catalogue/CoreDataShared.h"
#include "catalogue/RadioWidgetEntityObject.h"
#include "platform/time/Clock.h"

namespace vellaro {

void RadioMainViewControllerBase::resetWidgetData() {
    RadioWidgetEntityObject row;
    row.radio_name = QString();
    row.radio_country = QString();
    row.radio_countrycode = QString();
    row.radio_image_urlstring = QString();
    row.radio_valueString = QString();
    row.radio_value = 0;
    row.radio_type = 0;
    row.current_volume = static_cast<float>(volumeSliderValue);
    row.pass_time = static_cast<qint64>(volumeSliderValue);
    row.total_sleep_time = sleepTotalTime;
    row.is_active_alarm = false;
    row.is_active_sleep = false;
    row.is_radio_playing = false;
    row.alarmDateTime = Clock::shared().now();
    CoreDataShared::insertWidgetState(row);
    // Nothing to change: saves the new row and reloads the widget's timelines.
    CoreDataShared::updateWidgetState(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      Clock::shared().now(), std::nullopt, std::nullopt, 0,
                                      QString(), 0);
}

}  // namespace vellaro
