#pragma once

#include "catalogue/RadioObject.h"
#include "platform/store/ManagedObject.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vellaro {

// A station as the phone and the companion watch exchange it, always as JSON: ten required
// keys named after the fields; createDate in seconds since 2001-01-01 00:00:00 UTC.
class WatchkitRadioObject {
public:
    QString id;
    QString country;
    QString countrycode;
    QDateTime createDate;
    QString name;
    qint64 radio_type = 0;
    QString radioID;
    QString url;
    double value = 0;
    QString valueString;

    // Field by field, createDate included.
    bool operator==(const WatchkitRadioObject& other) const;

    // Seconds from 1970-01-01 to the reference date 2001-01-01 00:00:00 UTC.
    static constexpr qint64 kReferenceDateOffset = 978307200;

    QByteArray toJson() const;
    static QByteArray toJson(const std::vector<WatchkitRadioObject>& records);
    // Every record of the array, or none with the reason in `error` when any key is missing
    // or of another type (keys beyond the ten are ignored).
    static std::optional<std::vector<WatchkitRadioObject>> arrayFromJson(const QByteArray& json,
                                                                         QString* error);

    // The player's station (id and radioID from its radioID); createDate now.
    static WatchkitRadioObject fromStation(const RadioObject& station, const QDateTime& now);
    // The record sent when there is no station.
    static WatchkitRadioObject empty(const QDateTime& now);
    // A stored favourite; none when the row lacks an attribute or holds another type.
    static std::optional<WatchkitRadioObject> fromFavorite(const ManagedObject& row,
                                                           const QDateTime& now);
    // The station for a record from the watch: band FM for 0, AM for 1, DAB+ otherwise.
    RadioObjectPtr toStation() const;
};

std::size_t qHash(const WatchkitRadioObject& record, std::size_t seed = 0);

}  // namespace vellaro
