/*
 * Tests NowPlayingEntry, which turns a catalogue station into NowPlayingInfo: a title of digits,
 * unit and name, an upper-cased country line, and artwork whose handler and PNG writer match
 * LockScreenArtwork. station() builds a RadioObject for a given band, and EntryFixture gives each
 * test its own defaults and a DataShared catalogue, from which the entry takes the current country
 * code for stations without a country.
 */
#include "catalogue/DataShared.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/haptics/HapticFeedback.h"
#include "playback/LockScreenArtwork.h"
#include "playback/NowPlayingEntry.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <vector>

namespace vellaro {
namespace {

RadioObjectPtr station(const QString& name, double value, std::optional<CurrentRadioType> band,
                       const QString& country = QStringLiteral("United Kingdom")) {
    // A missing band is stored as raw type 7, which surfaces in the artwork identity "99.000|7".
    const qint64 type = band ? rawValue(*band) : 7;
    return RadioObject::init(country, "GB", name, type, band, "id-" + name, "https://s.example/",
                             value, QString::number(value));
}

// Members are built in order: defaults, then the catalogue that reads them, then the entry that
// holds the catalogue.
struct EntryFixture {
    test::ScopedDefaults defaults;
    DataShared catalogue{defaults.defaults(), ResourceBundle::main(), HapticFeedback::shared()};
    NowPlayingEntry entry{catalogue};
};

TEST(NowPlayingEntry, TitleAndDigitsFollowTheBand) {
    struct Case {
        RadioObjectPtr station;
        QString title;
        QString digits;
        QString identity;
    };
    // The identity is the digits, a bar and the raw type; AM shows "1010" in the title but
    // "1010.000" as digits.
    const std::vector<Case> cases = {
        {station("Radio X", 98.1, CurrentRadioType::fm), "98.1 MHz - Radio X", "98.1", "98.1|0"},
        {station("WINS", 1010, CurrentRadioType::am), "1010 kHz - WINS", "1010.000", "1010.000|1"},
        {station("BBC Radio 3", 225.648, CurrentRadioType::dab), "225.648 MHz - BBC Radio 3",
         "225.648", "225.648|2"},
        {station("Odd", 99, std::nullopt), "99.000 MHz - Odd", "99.000", "99.000|7"},
    };
    EntryFixture f;
    for (const auto& c : cases) {
        EXPECT_EQ(NowPlayingEntry::title(*c.station), c.title);
        EXPECT_EQ(NowPlayingEntry::frequencyText(*c.station), c.digits);
        const NowPlayingInfo info = f.entry.forStation(c.station);
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.artist, QStringLiteral("UNITED KINGDOM"));
        EXPECT_TRUE(info.isLiveStream);
        ASSERT_TRUE(info.artwork.has_value());
        EXPECT_EQ(info.artwork->boundsSize, QSize(1024, 1024));
        EXPECT_EQ(info.artwork->identity, c.identity);
    }
}

TEST(NowPlayingEntry, ArtworkIsTheDrawnFrequencyWhateverSizeIsAsked) {
    EntryFixture f;
    const auto info = f.entry.forStation(station("Radio X", 98.1, CurrentRadioType::fm));
    // Asked for 64×64, the handler still returns the full 1024 picture, equal to draw() for the
    // same digits and type.
    const QImage image = info.artwork->requestHandler(QSize(64, 64));
    EXPECT_EQ(image.size(), QSize(1024, 1024));
    EXPECT_EQ(image, LockScreenArtwork::draw("98.1", 0));
    // Its own PNG writer writes the same picture.
    ASSERT_TRUE(info.artwork->pngWriter);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(info.artwork->pngWriter(png));
    // Both sides are converted to ARGB32, since the decoded PNG may come back in another format
    // than the handler's image.
    EXPECT_EQ(QImage::fromData(png.data(), "PNG").convertToFormat(QImage::Format_ARGB32),
              image.convertToFormat(QImage::Format_ARGB32));
}

// Per these cases an empty country, and "X", both give the catalogue's name for the current code,
// while "AT" is shown upper-cased as given.
TEST(NowPlayingEntry, StationsWithoutACountryShowTheCatalogueNameOfTheCurrentCode) {
    EntryFixture f;
    EXPECT_EQ(f.entry.forStation(station("A", 98.1, CurrentRadioType::fm, "")).artist,
              QStringLiteral("ENGLISH"));  // no code set: "US"
    f.defaults.defaults().setObject("CURRENTCOUNTRYCODE", "DE");
    EXPECT_EQ(f.entry.forStation(station("A", 98.1, CurrentRadioType::fm, "X")).artist,
              QStringLiteral("GERMAN"));
    EXPECT_EQ(f.entry.forStation(station("A", 98.1, CurrentRadioType::fm, "AT")).artist,
              QStringLiteral("AT"));
    // Codes the catalogue does not take mean "US" here as they do there.
    for (const char* code : {"us", "../US", "", "DEU"}) {
        f.defaults.defaults().setObject("CURRENTCOUNTRYCODE", code);
        EXPECT_EQ(f.catalogue.currentCountryCode(), "US") << code;
        EXPECT_EQ(f.entry.forStation(station("A", 98.1, CurrentRadioType::fm, "")).artist,
                  QStringLiteral("ENGLISH"))
            << code;
    }
}

// The static overload takes the line to show, so no fixture or catalogue is needed.
TEST(NowPlayingEntry, ALineGivenIsShownInUpperCase) {
    const auto info = NowPlayingEntry::forStation(*station("Radio X", 98.1, CurrentRadioType::fm),
                                                  "Connecting to the radio station...");
    EXPECT_EQ(info.artist, QStringLiteral("CONNECTING TO THE RADIO STATION..."));
    EXPECT_EQ(info.title, QStringLiteral("98.1 MHz - Radio X"));
}

// A null station gives the fixed title, an empty artist and artwork equal to the bare background.
TEST(NowPlayingEntry, WithoutAStationTheEntryIsNotFoundOverTheBareBackground) {
    EntryFixture f;
    const NowPlayingInfo info = f.entry.forStation(nullptr);
    EXPECT_EQ(info.title, QStringLiteral("Not Found Radio Station"));
    EXPECT_EQ(info.artist, QString());
    ASSERT_TRUE(info.artwork.has_value());
    EXPECT_EQ(info.artwork->requestHandler(QSize(1024, 1024)), LockScreenArtwork::background());
}

}  // namespace
}  // namespace vellaro
