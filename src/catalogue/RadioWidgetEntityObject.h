#pragma once

#include <QDateTime>
#include <QString>

namespace vellaro {

// A fresh widget record on its way into the store. The alarm time starts at now, flags
// false, texts empty, numbers 0.
class RadioWidgetEntityObject {
public:
    RadioWidgetEntityObject();

    QDateTime alarmDateTime;
    float current_volume = 0;
    bool is_active_alarm = false;
    bool is_active_sleep = false;
    bool is_radio_playing = false;
    qint64 pass_time = 0;
    QString radio_country;
    QString radio_countrycode;
    double radio_frequency = 0;
    QString radio_image_urlstring;
    QString radio_name;
    qint64 radio_type = 0;
    double radio_value = 0;
    QString radio_valueString;
    qint64 total_sleep_time = 0;
};

}  // namespace vellaro
