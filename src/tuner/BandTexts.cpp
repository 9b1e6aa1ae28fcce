#include "tuner/BandTexts.h"

#include "catalogue/DataShared.h"

namespace vellaro {

QString BandTexts::switchModeMessage(CurrentRadioType band) {
    switch (band) {
        case CurrentRadioType::fm:
            return QStringLiteral("Are you sure you want to switch to FM mode?");
        case CurrentRadioType::am:
            return QStringLiteral("Are you sure you want to switch to AM mode?");
        case CurrentRadioType::dab:
            break;
    }
    return QStringLiteral("Are you sure you want to switch to DAB mode?");
}

QString BandTexts::dabUnavailableMessage(const QString& countryCode, DataShared& data) {
    static const QStringList withArticle = {"US", "GB", "NL", "PH", "GM", "BS", "SD", "CI", "CD"};
    QString phrase;
    if (countryCode == QLatin1String("CZ")) {
        phrase = QStringLiteral("the Czech Republic");
    } else if (withArticle.contains(countryCode)) {
        phrase = QStringLiteral("the ") + data.countryNameForCode(countryCode);
    } else {
        phrase = data.countryNameForCode(countryCode);
    }
    return QStringLiteral("DAB+ is not supported in ") + phrase + QStringLiteral(". ") +
           QStringLiteral("We are supporting the following countries and regions:\n") +
           data.dabCountryListText();
}

QString BandTexts::scaleLetteringImage(CurrentRadioType band) {
    switch (band) {
        case CurrentRadioType::fm:
            return QStringLiteral("bg_FM_Text_FM_MHz_2");
        case CurrentRadioType::am:
            return QStringLiteral("bg_FM_Text_AM_kHz_2");
        case CurrentRadioType::dab:
            break;
    }
    return QStringLiteral("bg_FM_Text_DAB_mHz_2");
}

QString BandTexts::selectorBackgroundImage(CurrentRadioType band) {
    switch (band) {
        case CurrentRadioType::fm:
            return QStringLiteral("bg_typeSelected_FM");
        case CurrentRadioType::am:
            return QStringLiteral("bg_TypeSelected_AM");
        case CurrentRadioType::dab:
            break;
    }
    return QStringLiteral("bg_typeSelected_DAB");
}

QColor BandTexts::segmentTitleColor(bool isCurrentBand) {
    return isCurrentBand ? QColor(39, 39, 37) : QColor(110, 108, 104);
}

std::vector<RadioObjectPtr> BandTexts::stationsSharingFrequency(
    const std::vector<RadioObjectPtr>& stations, CurrentRadioType band,
    const RadioObject& station) {
    std::vector<RadioObjectPtr> out;
    const double key = frequencyKey(station.value, band);
    for (const RadioObjectPtr& candidate : stations) {
        if (frequencyKey(candidate->value, band) == key) {
            out.push_back(candidate);
        }
    }
    return out;
}

std::optional<QString> BandTexts::moreStationTitle(size_t stationsOnFrequency) {
    if (stationsOnFrequency < 2) {
        return std::nullopt;
    }
    const size_t others = stationsOnFrequency - 1;
    return QStringLiteral("+") + QString::number(others) +
           (stationsOnFrequency == 2 ? QStringLiteral(" STATION") : QStringLiteral(" STATIONS"));
}

QString BandTexts::moreStationsSheetMessage(CurrentRadioType band, const RadioObject& station) {
    QString frequency;
    switch (band) {
        case CurrentRadioType::fm:
            frequency = QString::asprintf("%.1f MHz", station.value);
            break;
        case CurrentRadioType::am:
            frequency = QString::asprintf("%.0f kHz", station.value);
            break;
        case CurrentRadioType::dab:
            frequency = station.valueString;
            break;
    }
    return QStringLiteral("Radio stations on the frequency of ") + frequency;
}

}  // namespace vellaro
