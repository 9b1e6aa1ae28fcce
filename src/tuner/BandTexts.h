#pragma once

#include "catalogue/RadioObject.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace vellaro {

class DataShared;

// Texts, image names and colours of the band selector, the band alerts and the
// several-stations button and sheet.
class BandTexts {
public:
    static QString switchModeTitle() { return QStringLiteral("Switch Mode"); }
    static QString switchModeMessage(CurrentRadioType band);

    static QString dabUnavailableTitle() { return QStringLiteral("Can't access"); }
    static QString dabUnavailableMessage(const QString& countryCode, DataShared& data);

    static QString scaleLetteringImage(CurrentRadioType band);
    static QString selectorBackgroundImage(CurrentRadioType band);
    static QColor segmentTitleColor(bool isCurrentBand);

    // Stations of the band list on the same frequency key as the station, in list order.
    static std::vector<RadioObjectPtr> stationsSharingFrequency(
        const std::vector<RadioObjectPtr>& stations, CurrentRadioType band,
        const RadioObject& station);
    // "+1 STATION", "+2 STATIONS"...; none when fewer than two stations share the frequency.
    static std::optional<QString> moreStationTitle(size_t stationsOnFrequency);
    static QString moreStationsSheetTitle() { return QStringLiteral("More Radios"); }
    static QString moreStationsSheetMessage(CurrentRadioType band, const RadioObject& station);
};

}  // namespace vellaro
