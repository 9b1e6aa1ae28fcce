#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vellaro {

class DataShared;
class Player;
class UserDefaults;

// With auto-play on, the main screen's first load tunes a station the program can name before
// that screen exists: its stream connects while the launch screen plays.
class AutoPlayWarmUp {
public:
    // The address that first load will tune; none when auto-play is off, when the first start
    // will settle on a country other than the one the lists are read for, or when the band
    // lists no station with a usable address.
    static std::optional<QUrl> stationUrl(DataShared& data, const UserDefaults& defaults,
                                          const std::optional<QString>& region);

    // Opens that station's stream on the player, silently.
    static void begin(Player& player, DataShared& data, const UserDefaults& defaults,
                      const std::optional<QString>& region);
};

}  // namespace vellaro
