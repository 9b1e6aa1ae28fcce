#include "tuner/AutoPlayWarmUp.h"

#include "catalogue/CurrentRadioType.h"
#include "catalogue/DataShared.h"
#include "platform/defaults/UserDefaults.h"
#include "playback/Player.h"
#include "tuner/RadioMainViewControllerBase.h"

namespace vellaro {

std::optional<QUrl> AutoPlayWarmUp::stationUrl(DataShared& data, const UserDefaults& defaults,
                                               const std::optional<QString>& region) {
    if (!defaults.boolForKey(RadioMainViewControllerBase::kAutoPlayKey)) {
        return std::nullopt;
    }
    if (!defaults.boolForKey(RadioMainViewControllerBase::kFirstGetCountryCodeKey) &&
        RadioMainViewControllerBase::firstRunCountry(region, data.arrayCountryCode) !=
            data.currentCountryCode()) {
        return std::nullopt;
    }
    // As the first load chooses: the remembered station while its band still lists it, else
    // the first station of that band (FM when none is remembered).
    const RadioObjectPtr remembered = data.restoreCurrentPlaying();
    const CurrentRadioType band =
        remembered ? bandForCode(remembered->radio_type) : CurrentRadioType::fm;
    const std::vector<RadioObjectPtr> stations =
        band == CurrentRadioType::fm   ? data.loadStationsFM()
        : band == CurrentRadioType::am ? data.loadStationsAM()
                                       : data.loadStationsDAB();
    if (stations.empty()) {
        return std::nullopt;
    }
    const std::optional<size_t> listed =
        remembered ? RadioMainViewControllerBase::indexOfStation(stations, remembered->radioID)
                   : std::nullopt;
    const RadioObjectPtr& station = stations[listed.value_or(0)];
    const QUrl url(station->url, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

void AutoPlayWarmUp::begin(Player& player, DataShared& data, const UserDefaults& defaults,
                           const std::optional<QString>& region) {
    if (const std::optional<QUrl> url = stationUrl(data, defaults, region)) {
        player.warmUp(*url);
    }
}

}  // namespace vellaro
