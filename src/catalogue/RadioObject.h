#pragma once

#include "catalogue/CurrentRadioType.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace vellaro {

class RadioObject;
// Stations are shared: lists, the screen, the player and the alarm may hold the same one.
using RadioObjectPtr = std::shared_ptr<RadioObject>;

// One station: an internet stream placed at a frequency of one band of one country.
class RadioObject {
public:
    QString country;
    QString countrycode;
    QDateTime createDate;
    QString name;
    qint64 radio_type = 0;
    std::optional<CurrentRadioType> radio_typeString;
    QString radioID;
    QString url;
    double value = 0;
    QString valueString;

    // A station rebuilt from saved fields; createDate is now.
    static RadioObjectPtr init(const QString& country, const QString& countrycode,
                               const QString& name, qint64 radio_type,
                               std::optional<CurrentRadioType> radio_typeString,
                               const QString& radioID, const QString& url, double value,
                               const QString& valueString);

    // A station built from one catalogue record: (record, false, 0) FM, (record, false, 1) AM,
    // (record, true, 0) DAB+.
    static RadioObjectPtr initFromDictionary(const QVariantMap& record, bool isDAB,
                                             qint64 bandCode);

    // The name as shown: outer blanks trimmed, line feeds and tabs removed.
    static QString cleanedName(const QString& name);
    // Shortest text that reads back as the same double, with a digit after the point.
    static QString shortestDecimal(double value);

    static constexpr double kFMLowerBound = 80.5;
    static constexpr double kFMUpperBound = 108.5;
    static constexpr double kAMLowerBound = 530;
    static constexpr double kAMUpperBound = 1715;

private:
    RadioObject();
};

}  // namespace vellaro
