#include "playback/NowPlayingEntry.h"

#include "catalogue/DataShared.h"
#include "playback/LockScreenArtwork.h"

namespace vellaro {

namespace {

const QSize kArtworkSize(LockScreenArtwork::kSide, LockScreenArtwork::kSide);

}  // namespace

NowPlayingEntry::NowPlayingEntry(DataShared& catalogue) : catalogue_(catalogue) {}

QString NowPlayingEntry::title(const RadioObject& station) {
    const auto band = station.radio_typeString;
    if (band == CurrentRadioType::fm) {
        return QString::asprintf("%.1f MHz - ", station.value) + station.name;
    }
    if (band == CurrentRadioType::am) {
        return QString::asprintf("%.0f kHz - ", station.value) + station.name;
    }
    return QString::asprintf("%.3f MHz - ", station.value) + station.name;
}

QString NowPlayingEntry::frequencyText(const RadioObject& station) {
    return station.radio_typeString == CurrentRadioType::fm
               ? QString::asprintf("%.1f", station.value)
               : QString::asprintf("%.3f", station.value);
}

QString NowPlayingEntry::countryLine(const RadioObject& station) const {
    if (station.country.size() > 1) {
        return station.country;
    }
    return catalogue_.languageNameForCode(catalogue_.currentCountryCode());
}

NowPlayingInfo NowPlayingEntry::forStation(const RadioObjectPtr& station) const {
    if (!station) {
        return notFound();
    }
    return forStation(*station, countryLine(*station));
}

NowPlayingInfo NowPlayingEntry::forStation(const RadioObject& station, const QString& line) {
    NowPlayingInfo info;
    info.title = title(station);
    info.artist = line.toUpper();
    info.isLiveStream = true;
    const QString digits = frequencyText(station);
    const qint64 radioType = station.radio_type;
    info.artwork = NowPlayingArtwork{
        kArtworkSize,
        [digits, radioType](QSize) { return LockScreenArtwork::draw(digits, radioType); },
        digits + QLatin1Char('|') + QString::number(radioType),
        [digits, radioType](QIODevice& device) {
            return LockScreenArtwork::writePng(digits, radioType, device);
        }};
    return info;
}

NowPlayingInfo NowPlayingEntry::notFound() {
    NowPlayingInfo info;
    info.title = QStringLiteral("Not Found Radio Station");
    info.isLiveStream = true;
    // Rare enough to be drawn whole.
    info.artwork =
        NowPlayingArtwork{kArtworkSize, [](QSize) { return LockScreenArtwork::background(); },
                          QStringLiteral("background"), nullptr};
    return info;
}

}  // namespace vellaro
