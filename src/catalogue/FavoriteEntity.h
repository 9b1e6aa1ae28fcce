#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <QDateTime>
#include <QString>

namespace vellaro {

// A stored favourite station. Attributes are read and written by name; the getters read them typed.
class FavoriteEntity : public ManagedObject {
public:
    static constexpr const char* kEntityName = "FavoriteEntity";

    explicit FavoriteEntity(const EntityDescription& entity) : ManagedObject(entity) {}
    using ManagedObject::value;
    static FetchRequest fetchRequest() { return FetchRequest(QString::fromLatin1(kEntityName)); }

    QString country() const { return value(QStringLiteral("country")).toString(); }
    QString countrycode() const { return value(QStringLiteral("countrycode")).toString(); }
    QDateTime createDate() const { return value(QStringLiteral("createDate")).toDateTime(); }
    QString name() const { return value(QStringLiteral("name")).toString(); }
    qint64 radio_type() const { return value(QStringLiteral("radio_type")).toLongLong(); }
    QString radioID() const { return value(QStringLiteral("radioID")).toString(); }
    QString url() const { return value(QStringLiteral("url")).toString(); }
    double value() const { return value(QStringLiteral("value")).toDouble(); }
    QString valueString() const { return value(QStringLiteral("valueString")).toString(); }
};

}  // namespace vellaro
