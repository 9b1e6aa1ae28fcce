#pragma once

#include "catalogue/RadioObject.h"
#include "platform/mpris/NowPlayingInfo.h"

#include <QString>

namespace vellaro {

class DataShared;

// Builds the now-playing entry of a station: its frequency and name as the title, a line
// under it in upper case and the drawn frequency as the artwork.
class NowPlayingEntry {
public:
    explicit NowPlayingEntry(DataShared& catalogue);

    // "98.1 MHz - Name" on FM, "1010 kHz - Name" on AM, "225.648 MHz - Name" on DAB+ and
    // without a band.
    static QString title(const RadioObject& station);
    // The digits of the artwork: one decimal on FM, three otherwise.
    static QString frequencyText(const RadioObject& station);

    // The station's country, or the catalogue's language name for the catalogue's current
    // country when the station has none (one character or less).
    QString countryLine(const RadioObject& station) const;

    // The entry with the country line; without a station, the not-found entry.
    NowPlayingInfo forStation(const RadioObjectPtr& station) const;
    // The entry with the line given.
    static NowPlayingInfo forStation(const RadioObject& station, const QString& line);
    static NowPlayingInfo notFound();

private:
    DataShared& catalogue_;
};

}  // namespace vellaro
