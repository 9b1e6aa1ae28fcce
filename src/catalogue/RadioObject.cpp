#include "catalogue/RadioObject.h"

#include "catalogue/RecordValues.h"
#include "platform/time/Clock.h"

#include <charconv>

namespace vellaro {

RadioObject::RadioObject() : createDate(Clock::shared().now()) {}

RadioObjectPtr RadioObject::init(const QString& country, const QString& countrycode,
                                 const QString& name, qint64 radio_type,
                                 std::optional<CurrentRadioType> radio_typeString,
                                 const QString& radioID, const QString& url, double value,
                                 const QString& valueString) {
    RadioObjectPtr station(new RadioObject);
    station->country = country;
    station->countrycode = countrycode;
    station->name = name;
    station->radio_type = radio_type;
    station->radio_typeString = radio_typeString;
    station->radioID = radioID;
    station->url = url;
    station->value = value;
    station->valueString = valueString;
    return station;
}

QString RadioObject::cleanedName(const QString& name) {
    // Blanks are the space separators and the horizontal tab, not line breaks.
    auto isBlank = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isBlank(name.at(begin))) {
        ++begin;
    }
    while (end > begin && isBlank(name.at(end - 1))) {
        --end;
    }
    QString out = name.mid(begin, end - begin);
    out.remove(QLatin1Char('\n'));
    out.remove(QLatin1Char('\t'));
    return out;
}

QString RadioObject::shortestDecimal(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('n')) &&
        !text.contains(QLatin1Char('i'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

RadioObjectPtr RadioObject::initFromDictionary(const QVariantMap& dict, bool isDAB,
                                               qint64 bandCode) {
    RadioObjectPtr station(new RadioObject);
    if (isDAB) {
        if (auto url = record::text(dict, QStringLiteral("url_resolved"))) {
            station->url = *url;
            station->radio_type = rawValue(CurrentRadioType::dab);
            station->radio_typeString = CurrentRadioType::dab;
        }
        if (auto v = record::text(dict, QStringLiteral("countrycode"))) {
            station->countrycode = *v;
        }
        if (auto v = record::text(dict, QStringLiteral("country"))) {
            station->country = *v;
        }
        if (auto v = record::number(dict, QStringLiteral("value"))) {
            station->value = *v;
        }
        if (auto v = record::text(dict, QStringLiteral("valueString"))) {
            station->valueString = *v;
        }
        if (auto v = record::text(dict, QStringLiteral("radioID"))) {
            station->radioID = *v;
        }
        if (auto v = record::text(dict, QStringLiteral("name"))) {
            station->name = *v;
        }
        return station;
    }

    if (auto v = record::text(dict, QStringLiteral("country"))) {
        station->country = *v;
    }
    if (auto v = record::text(dict, QStringLiteral("countrycode"))) {
        station->countrycode = *v;
    }
    if (auto v = record::text(dict, QStringLiteral("name"))) {
        station->name = cleanedName(*v);
    }
    if (bandCode == 1) {
        if (auto f = record::number(dict, QStringLiteral("frequency_AM"));
            f && *f > kAMLowerBound && *f < kAMUpperBound) {
            station->value = *f;
            station->radio_type = rawValue(CurrentRadioType::am);
            station->radio_typeString = CurrentRadioType::am;
        }
    } else if (bandCode == 0) {
        if (auto f = record::number(dict, QStringLiteral("frequency_FM"));
            f && *f > kFMLowerBound && *f < kFMUpperBound) {
            station->value = *f;
            station->valueString = shortestDecimal(*f);
            station->radio_type = rawValue(CurrentRadioType::fm);
            station->radio_typeString = CurrentRadioType::fm;
        }
    }
    if (auto v = record::text(dict, QStringLiteral("stationuuid"))) {
        station->radioID = *v;
    }
    if (auto v = record::text(dict, QStringLiteral("url_resolved"))) {
        station->url = *v;
    }
    return station;
}

}  // namespace vellaro
