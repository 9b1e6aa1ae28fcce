#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <QDateTime>
#include <QString>

namespace vellaro {

// The record the home-screen widget reads. Attributes are read and written by name; the getters
// read them typed.
class RadioWidgetEntity : public ManagedObject {
public:
    static constexpr const char* kEntityName = "RadioWidgetEntity";

    explicit RadioWidgetEntity(const EntityDescription& entity) : ManagedObject(entity) {}
    static FetchRequest fetchRequest() { return FetchRequest(QString::fromLatin1(kEntityName)); }

    QDateTime alarmDateTime() const { return value(QStringLiteral("alarmDateTime")).toDateTime(); }
    float current_volume() const { return value(QStringLiteral("current_volume")).toFloat(); }
    bool is_active_alarm() const { return value(QStringLiteral("is_active_alarm")).toBool(); }
    bool is_active_sleep() const { return value(QStringLiteral("is_active_sleep")).toBool(); }
    bool is_radio_playing() const { return value(QStringLiteral("is_radio_playing")).toBool(); }
    qint64 pass_time() const { return value(QStringLiteral("pass_time")).toLongLong(); }
    QString radio_country() const { return value(QStringLiteral("radio_country")).toString(); }
    QString radio_countrycode() const {
        return value(QStringLiteral("radio_countrycode")).toString();
    }
    double radio_frequency() const { return value(QStringLiteral("radio_frequency")).toDouble(); }
    QString radio_image_urlstring() const {
        return value(QStringLiteral("radio_image_urlstring")).toString();
    }
    QString radio_name() const { return value(QStringLiteral("radio_name")).toString(); }
    qint64 radio_type() const { return value(QStringLiteral("radio_type")).toLongLong(); }
    double radio_value() const { return value(QStringLiteral("radio_value")).toDouble(); }
    QString radio_valueString() const {
        return value(QStringLiteral("radio_valueString")).toString();
    }
    qint64 total_sleep_time() const {
        return value(QStringLiteral("total_sleep_time")).toLongLong();
    }
};

}  // namespace vellaro
