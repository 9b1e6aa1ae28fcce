#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vellaro {

// One broadcasting tower of a country's tower resource.
class TowerObject {
public:
    explicit TowerObject(const QVariantMap& dictionary);

    QString towerMapLink;
    QString towerCoordinates;
    QString towerDescription;
    QString cityName;
    QString countryCode;
    QString countryName;
    QString towerID;
    QString towerName;
    QStringList towerImages;
};

}  // namespace vellaro
