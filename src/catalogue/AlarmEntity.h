#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <QDateTime>
#include <QString>

namespace vellaro {

// A stored alarm. Attributes are read and written by name; the getters read them typed.
class AlarmEntity : public ManagedObject {
public:
    static constexpr const char* kEntityName = "AlarmEntity";

    explicit AlarmEntity(const EntityDescription& entity) : ManagedObject(entity) {}
    using ManagedObject::value;
    static FetchRequest fetchRequest() { return FetchRequest(QString::fromLatin1(kEntityName)); }

    QDateTime alarmDateTime() const { return value(QStringLiteral("alarmDateTime")).toDateTime(); }
    QString country() const { return value(QStringLiteral("country")).toString(); }
    QString countrycode() const { return value(QStringLiteral("countrycode")).toString(); }
    QDateTime createDate() const { return value(QStringLiteral("createDate")).toDateTime(); }
    qint64 gradually_time() const { return value(QStringLiteral("gradually_time")).toLongLong(); }
    qint64 initial_volume() const { return value(QStringLiteral("initial_volume")).toLongLong(); }
    QString name() const { return value(QStringLiteral("name")).toString(); }
    qint64 radio_type() const { return value(QStringLiteral("radio_type")).toLongLong(); }
    QString radioID() const { return value(QStringLiteral("radioID")).toString(); }
    qint64 target_volume() const { return value(QStringLiteral("target_volume")).toLongLong(); }
    QString url() const { return value(QStringLiteral("url")).toString(); }
    double value() const { return value(QStringLiteral("value")).toDouble(); }
    QString valueString() const { return value(QStringLiteral("valueString")).toString(); }
};

}  // namespace vellaro
