#include "catalogue/TowerObject.h"

#include "catalogue/RecordValues.h"

namespace vellaro {

TowerObject::TowerObject(const QVariantMap& dictionary) {
    const std::pair<const char*, QString*> texts[] = {
        {"towerMapLink", &towerMapLink},
        {"towerCoordinates", &towerCoordinates},
        {"towerDescription", &towerDescription},
        {"cityName", &cityName},
        {"countryCode", &countryCode},
        {"countryName", &countryName},
        {"towerID", &towerID},
        {"towerName", &towerName},
    };
    for (const auto& [key, field] : texts) {
        if (auto v = record::text(dictionary, QString::fromLatin1(key))) {
            *field = *v;
        }
    }
    if (auto images = record::textList(dictionary, QStringLiteral("towerImages"))) {
        towerImages = *images;
    }
}

}  // namespace vellaro
