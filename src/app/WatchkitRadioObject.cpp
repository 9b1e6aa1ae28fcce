#include "app/WatchkitRadioObject.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace vellaro {

namespace {

double referenceSeconds(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 -
           static_cast<double>(WatchkitRadioObject::kReferenceDateOffset);
}

QDateTime fromReferenceSeconds(double seconds) {
    const double msecs =
        (seconds + static_cast<double>(WatchkitRadioObject::kReferenceDateOffset)) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(msecs)),
                                          Qt::UTC);
}

QJsonObject toObject(const WatchkitRadioObject& r) {
    QJsonObject object;
    object.insert(QStringLiteral("id"), r.id);
    object.insert(QStringLiteral("country"), r.country);
    object.insert(QStringLiteral("countrycode"), r.countrycode);
    object.insert(QStringLiteral("createDate"), referenceSeconds(r.createDate));
    object.insert(QStringLiteral("name"), r.name);
    object.insert(QStringLiteral("radio_type"), r.radio_type);
    object.insert(QStringLiteral("radioID"), r.radioID);
    object.insert(QStringLiteral("url"), r.url);
    object.insert(QStringLiteral("value"), r.value);
    object.insert(QStringLiteral("valueString"), r.valueString);
    return object;
}

// Reads one record; false with the reason when a key is missing or mistyped.
bool readObject(const QJsonObject& object, int index, WatchkitRadioObject& out, QString* error) {
    auto fail = [&](const QString& key, const char* problem) {
        if (error != nullptr) {
            *error = QStringLiteral("record %1: \"%2\" %3").arg(index).arg(key,
                                                                          QLatin1String(problem));
        }
        return false;
    };
    auto text = [&](const char* name, QString& field) {
        const QString key = QString::fromLatin1(name);
        const auto it = object.constFind(key);
        if (it == object.constEnd()) {
            return fail(key, "is missing");
        }
        if (!it->isString()) {
            return fail(key, "is not a string");
        }
        field = it->toString();
        return true;
    };
    auto number = [&](const char* name, double& field) {
        const QString key = QString::fromLatin1(name);
        const auto it = object.constFind(key);
        if (it == object.constEnd()) {
            return fail(key, "is missing");
        }
        if (!it->isDouble()) {
            return fail(key, "is not a number");
        }
        field = it->toDouble();
        return true;
    };
    double created = 0;
    double type = 0;
    if (!text("id", out.id) || !text("country", out.country) ||
        !text("countrycode", out.countrycode) || !number("createDate", created) ||
        !text("name", out.name) || !number("radio_type", type)) {
        return false;
    }
    // An integer field takes only whole numbers that fit.
    if (std::trunc(type) != type || std::abs(type) > 9.007199254740992e15) {
        return fail(QStringLiteral("radio_type"), "is not an integer");
    }
    if (!std::isfinite(created)) {
        return fail(QStringLiteral("createDate"), "is not a date");
    }
    if (!text("radioID", out.radioID) || !text("url", out.url) || !number("value", out.value) ||
        !text("valueString", out.valueString)) {
        return false;
    }
    out.radio_type = static_cast<qint64>(type);
    out.createDate = fromReferenceSeconds(created);
    return true;
}

}  // namespace

bool WatchkitRadioObject::operator==(const WatchkitRadioObject& o) const {
    return id == o.id && country == o.country && countrycode == o.countrycode &&
           createDate == o.createDate && name == o.name && radio_type == o.radio_type &&
           radioID == o.radioID && url == o.url && value == o.value &&
           valueString == o.valueString;
}

std::size_t qHash(const WatchkitRadioObject& r, std::size_t seed) {
    return qHashMulti(seed, r.id, r.country, r.countrycode, r.createDate.toMSecsSinceEpoch(),
                      r.name, r.radio_type, r.radioID, r.url, r.value, r.valueString);
}

QByteArray WatchkitRadioObject::toJson() const {
    return QJsonDocument(toObject(*this)).toJson(QJsonDocument::Compact);
}

QByteArray WatchkitRadioObject::toJson(const std::vector<WatchkitRadioObject>& records) {
    QJsonArray array;
    for (const WatchkitRadioObject& record : records) {
        array.append(toObject(record));
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<std::vector<WatchkitRadioObject>> WatchkitRadioObject::arrayFromJson(
    const QByteArray& json, QString* error) {
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        if (error != nullptr) {
            *error = QStringLiteral("not valid JSON: ") + parse.errorString();
        }
        return std::nullopt;
    }
    if (!document.isArray()) {
        if (error != nullptr) {
            *error = QStringLiteral("expected an array of records");
        }
        return std::nullopt;
    }
    const QJsonArray array = document.array();
    std::vector<WatchkitRadioObject> records;
    records.reserve(static_cast<std::size_t>(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject()) {
            if (error != nullptr) {
                *error = QStringLiteral("record %1: not an object").arg(i);
            }
            return std::nullopt;
        }
        WatchkitRadioObject record;
        if (!readObject(array.at(i).toObject(), static_cast<int>(i), record, error)) {
            return std::nullopt;
        }
        records.push_back(std::move(record));
    }
    return records;
}

WatchkitRadioObject WatchkitRadioObject::fromStation(const RadioObject& station,
                                                     const QDateTime& now) {
    WatchkitRadioObject r;
    r.id = station.radioID;
    r.country = station.country;
    r.countrycode = station.countrycode;
    r.createDate = now;
    r.name = station.name;
    r.radio_type = station.radio_type;
    r.radioID = station.radioID;
    r.url = station.url;
    r.value = station.value;
    r.valueString = station.valueString;
    return r;
}

WatchkitRadioObject WatchkitRadioObject::empty(const QDateTime& now) {
    WatchkitRadioObject r;
    r.createDate = now;
    return r;
}

std::optional<WatchkitRadioObject> WatchkitRadioObject::fromFavorite(const ManagedObject& row,
                                                                     const QDateTime& now) {
    auto text = [&row](const char* name) -> std::optional<QString> {
        const QVariant v = row.value(QString::fromLatin1(name));
        return v.typeId() == QMetaType::QString ? std::optional<QString>(v.toString())
                                                : std::nullopt;
    };
    const QVariant type = row.value(QStringLiteral("radio_type"));
    const QVariant value = row.value(QStringLiteral("value"));
    const bool typeIsInteger = type.typeId() == QMetaType::LongLong ||
                               type.typeId() == QMetaType::Int;
    const bool valueIsNumber = value.typeId() == QMetaType::Double ||
                               value.typeId() == QMetaType::LongLong ||
                               value.typeId() == QMetaType::Int;
    const auto radioID = text("radioID");
    const auto country = text("country");
    const auto countrycode = text("countrycode");
    const auto name = text("name");
    const auto url = text("url");
    const auto valueString = text("valueString");
    if (!typeIsInteger || !valueIsNumber || !radioID || !country || !countrycode || !name ||
        !url || !valueString) {
        return std::nullopt;
    }
    WatchkitRadioObject r;
    r.id = *radioID;
    r.radioID = *radioID;
    r.country = *country;
    r.countrycode = *countrycode;
    r.name = *name;
    r.url = *url;
    r.valueString = *valueString;
    r.radio_type = type.toLongLong();
    r.value = value.toDouble();
    r.createDate = now;
    return r;
}

RadioObjectPtr WatchkitRadioObject::toStation() const {
    RadioObjectPtr station = RadioObject::initFromDictionary({}, false, 0);
    station->country = country;
    station->countrycode = countrycode;
    station->name = name;
    station->radioID = radioID;
    station->radio_type = radio_type;
    station->radio_typeString = bandForCode(radio_type);
    station->url = url;
    station->value = value;
    station->valueString = valueString;
    return station;
}

}  // namespace vellaro
