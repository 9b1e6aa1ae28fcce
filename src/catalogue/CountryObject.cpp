#include "catalogue/CountryObject.h"

#include "catalogue/RecordValues.h"

#include <array>
#include <utility>

namespace vellaro {

namespace {

const std::array<std::pair<const char*, const char*>, 13> kShortNames = {{
    {"The Democratic Republic Of The Congo", "DRC"},
    {"The Central African Republic", "CAR"},
    {"The Falkland Islands Malvinas", "Falkland Islands"},
    {"South Georgia And The South Sandwich Islands", "SGSSI"},
    {"British Indian Ocean Territory", "BIOT"},
    {"The Democratic Peoples Republic Of Korea", "North Korea"},
    {"Ascension And Tristan Da Cunha Saint Helena", "Overseas territory of the UK"},
    {"The Turks And Caicos Islands", "Turks And Caicos Islands"},
    {"The French Southern Territories", "French Southern Lands"},
    {"XXXX", "Minor Outlying Islands Of US"},
    {"The United States Of America", "United States"},
    {"Saint Vincent And The Grenadines", "SaintVincent&TheGrenadines"},
    {"Bolivarian Republic Of Venezuela", "Venezuela"},
}};

}  // namespace

QString CountryObject::shortName(const QString& name) {
    const QString lower = name.toLower();
    for (const auto& [longName, shortForm] : kShortNames) {
        if (QString::fromUtf8(longName).toLower() == lower) {
            return QString::fromUtf8(shortForm);
        }
    }
    return name;
}

CountryObject::CountryObject(const QVariantMap& dictionary) {
    if (auto v = record::text(dictionary, QStringLiteral("name"))) {
        name = *v;
        sortName = shortName(*v);
    }
    if (auto v = record::text(dictionary, QStringLiteral("iso_3166_1"))) {
        iso_3166_1 = *v;
    }
    if (auto v = record::integer(dictionary, QStringLiteral("stationcount"))) {
        stationcount = *v;
    }
}

QVariantMap CountryObject::encoded() const {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("sortName"), sortName},
            {QStringLiteral("iso_3166_1"), iso_3166_1},
            {QStringLiteral("stationcount"), stationcount}};
}

bool CountryObject::decode(const QVariantMap& keyed, CountryObject* out) {
    const auto n = record::text(keyed, QStringLiteral("name"));
    const auto s = record::text(keyed, QStringLiteral("sortName"));
    const auto iso = record::text(keyed, QStringLiteral("iso_3166_1"));
    const auto count = record::integer(keyed, QStringLiteral("stationcount"));
    if (!n || !s || !iso || !count) {
        return false;
    }
    CountryObject decoded;
    decoded.name = *n;
    decoded.sortName = *s;
    decoded.iso_3166_1 = *iso;
    decoded.stationcount = *count;
    *out = decoded;
    return true;
}

}  // namespace vellaro
