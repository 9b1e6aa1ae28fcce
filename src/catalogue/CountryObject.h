#pragma once

#include <QString>
#include <QVariantMap>

namespace vellaro {

// One country of the country resource.
class CountryObject {
public:
    explicit CountryObject(const QVariantMap& dictionary);

    QString name;
    QString sortName;
    QString iso_3166_1;
    qint64 stationcount = 0;

    // The keyed form with "name", "sortName", "iso_3166_1" and "stationcount".
    QVariantMap encoded() const;
    // Decoding needs all four keys with their types; otherwise false.
    static bool decode(const QVariantMap& keyed, CountryObject* out);

    // The short form of a long official name, or the name itself.
    static QString shortName(const QString& name);

private:
    CountryObject() = default;
};

}  // namespace vellaro
