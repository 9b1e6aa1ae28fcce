#pragma once

#include <QDateTime>
#include <QString>

namespace vellaro {

// A new alarm on its way into the store. Dates start at now, texts empty, numbers 0.
class AlarmEntityObject {
public:
    AlarmEntityObject();

    QDateTime alarmDateTime;
    QString country;
    QString countrycode;
    QDateTime createDate;
    qint64 gradually_time = 0;
    qint64 initial_volume = 0;
    QString name;
    qint64 radio_type = 0;
    QString radioID;
    qint64 target_volume = 0;
    QString url;
    double value = 0;
    QString valueString;
};

}  // namespace vellaro
