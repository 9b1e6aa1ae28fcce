/*
 * The tests drive the phone main screen through choosing a radio country: detection from the
 * locale region on first start, the redirecting overlay and its texts, the delayed station reload
 * after changes, the DAB band on a country without DAB, the country sheet on phone and tablet, and
 * the settings button. The fixture copies the real country catalogue and flag images into the
 * rig's bundle and writes small per-country station lists. Tests that depend on timing install a
 * ManualClock as the shared clock after starting the screen and advance it by hand. The destructor
 * puts the region source, the shared clock and the device idiom back, since tests change all
 * three.
 */
#include "support/Eventually.h"
#include "MainScreenRig.h"

#include "platform/locale/LocaleRegion.h"
#include "platform/log/Console.h"
#include "platform/plist/PropertyList.h"
#include "platform/time/ManualClock.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WorkerThreads.h"
#include "support/TestRegion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

// Defaults keys are spelled out literally here, so these assertions also pin the exact key names
// the screen stores under.
const QString kCountryKey = QStringLiteral("CURRENTCOUNTRYCODE");
const QString kDetectedKey = QStringLiteral("DETECTAVAIABLECOUNTRYCODE");
const QString kFirstGetKey = QStringLiteral("IS_FIRSTGETCOUNTRYCODE");

// Builds an FM station record whose name doubles as its last stationRecord argument, then tags it
// with a country code so it belongs to one country's list.
QVariantMap record(const QString& name, const QString& code, double fm, const QString& url) {
    QVariantMap r = test::stationRecord(name, QStringLiteral("FM"), fm, url, name);
    r.insert(QStringLiteral("countrycode"), code);
    return r;
}

// The phone main screen with the real country list and small station lists for the United
// States, Germany and the United Kingdom (Germany has no DAB+).
class CountryChangeTest : public ::testing::Test {
protected:
    // Runs before each test's body, so every test sees the same catalogue, flags and three station
    // lists.
    CountryChangeTest() {
        const QString resources = QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR);
        // QFile::copy does not overwrite an existing file, so any old catalogue is removed first.
        QFile::remove(rig.bundle.root() + QStringLiteral("/countriesJson.json"));
        QFile::copy(resources + QStringLiteral("/catalogue/countriesJson.json"),
                    rig.bundle.root() + QStringLiteral("/countriesJson.json"));
        // QFile::copy does not create directories, so the flags folder must exist before the loop
        // copies into it.
        QDir().mkpath(rig.bundle.root() + QStringLiteral("/flags"));
        const QDir flags(resources + QStringLiteral("/flags"));
        for (const QString& file : flags.entryList(QDir::Files)) {
            QFile::copy(flags.filePath(file), rig.bundle.root() + QStringLiteral("/flags/") + file);
        }
        // All stations point at one path on the rig's test server; only their names and country
        // codes tell them apart.
        const QString url = rig.server.url(QStringLiteral("/s")).toString();
        rig.writeStations({record(QStringLiteral("US One"), QStringLiteral("US"), 93.9, url),
                           record(QStringLiteral("US Two"), QStringLiteral("US"), 101.1, url)},
                          {test::stationRecord(QStringLiteral("US DAB"), QStringLiteral("5A"),
                                               174.928, url, QStringLiteral("dab1"))});
        // Germany gets FM stations only and no DAB list, which the DAB test relies on to get an
        // empty DAB band.
        rig.bundle.write(QStringLiteral("radio_DE.plist"),
                         PropertyList::toXml(QVariantList{
                             record(QStringLiteral("DE Eins"), QStringLiteral("DE"), 88.8, url)}));
        rig.bundle.write(QStringLiteral("radio_GB.plist"),
                         PropertyList::toXml(QVariantList{
                             record(QStringLiteral("GB One"), QStringLiteral("GB"), 97.7, url)}));
    }
    // The tablet test switches the idiom to pad and other tests install a region source and a
    // clock; resetting them here keeps later tests unaffected.
    ~CountryChangeTest() override {
        test::useTestRegion();
        Clock::setShared(nullptr);
        Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::phone);
    }

    UserDefaults& defaults() { return rig.defaults.defaults(); }
    // An absent key reads as an empty string, so a missing country and an empty one compare the
    // same.
    QString country() { return defaults().stringForKey(kCountryKey).value_or(QString()); }
    // Null both when nothing is presented and when the presented screen is not an alert.
    AlertController* presentedAlert() {
        return qobject_cast<AlertController*>(rig.screen->presentedViewController());
    }
    static QStringList names(const std::vector<RadioObjectPtr>& list) {
        QStringList out;
        for (const RadioObjectPtr& s : list) {
            out << s->name;
        }
        return out;
    }
    // Lets the overlay's image load on the pool and reach the view.
    static void finishImageLoads() {
        // The pool must finish first; processing events afterwards delivers the finished image to
        // the view on the main thread.
        WorkerThreads::jobs().waitForDone();
        QCoreApplication::processEvents();
    }

    test::MainScreenRig rig;
};

// Each case uses its own fresh rig instead of the fixture's, so detection runs on a screen that
// has never started. A lower-case "de" is stored as "DE", while "FO" and no region both fall back
// to "US" with an alert.
TEST_F(CountryChangeTest, FirstStartTakesTheLocaleRegionOrFallsBackToUS) {
    struct Case {
        const char* name;
        std::optional<QString> region;
        QString stored;
        bool alert;
    };
    const Case cases[] = {
        {"German locale", QStringLiteral("de"), QStringLiteral("DE"), false},
        {"region of the United Kingdom", QStringLiteral("GB"), QStringLiteral("GB"), false},
        {"region that is not selectable", QStringLiteral("FO"), QStringLiteral("US"), true},
        {"no region at all", std::nullopt, QStringLiteral("US"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MainScreenRig fresh;
        const QString url = fresh.server.url(QStringLiteral("/s")).toString();
        fresh.writeStations({record(QStringLiteral("US One"), QStringLiteral("US"), 93.9, url)});
        fresh.bundle.write(QStringLiteral("radio_DE.plist"),
                           PropertyList::toXml(QVariantList{record(
                               QStringLiteral("DE Eins"), QStringLiteral("DE"), 88.8, url)}));
        fresh.bundle.write(QStringLiteral("radio_GB.plist"),
                           PropertyList::toXml(QVariantList{record(
                               QStringLiteral("GB One"), QStringLiteral("GB"), 97.7, url)}));
        // Without this flag the start counts as the first, which is the only time detection runs.
        fresh.defaults.defaults().removeObject(kFirstGetKey);
        // The source reports the case's region; nullopt stands for a device with no region.
        LocaleRegion::setSource([&c] { return c.region; });
        ManualClock clock;
        Clock::setShared(&clock);
        fresh.start();

        UserDefaults& d = fresh.defaults.defaults();
        EXPECT_EQ(d.stringForKey(kCountryKey), c.stored);
        EXPECT_EQ(d.stringForKey(kDetectedKey), c.stored);
        EXPECT_TRUE(d.boolForKey(kFirstGetKey));
        if (c.stored == QLatin1String("DE")) {
            EXPECT_EQ(names(fresh.screen->arrayRadios_FM), QStringList{QStringLiteral("DE Eins")});
        }
        // The alert is due exactly 700 ms after start: nothing is shown at 699 ms, and at 700 ms
        // an alert appears only in the fallback cases.
        clock.advance(699ms);
        EXPECT_EQ(fresh.screen->presentedViewController(), nullptr);
        clock.advance(1ms);
        auto* alert = qobject_cast<AlertController*>(fresh.screen->presentedViewController());
        ASSERT_EQ(alert != nullptr, c.alert);
        if (alert != nullptr) {
            EXPECT_EQ(alert->title(), QStringLiteral("Not supported in your country"));
            EXPECT_TRUE(alert->message().startsWith(QStringLiteral(
                "Vellaro does not currently support your country or region. Currently, we are "
                "supporting the following countries and regions:\n- ")));
            EXPECT_TRUE(alert->message().contains(QStringLiteral("\n- Germany\n")));
            EXPECT_TRUE(alert->message().endsWith(
                QStringLiteral("\n\nPlease wait for the next update version")));
            ASSERT_EQ(alert->actions().size(), 1);
            EXPECT_EQ(alert->actions().front().title, QStringLiteral("I'm understand"));
            EXPECT_EQ(alert->actions().front().style, AlertActionStyle::destructive);
        }
        // The clock is a local of this iteration and is destroyed before the rig, so the shared
        // pointer is cleared first to avoid a dangling clock.
        Clock::setShared(nullptr);
    }
}

// Once the first-start flag is set, the stored GB wins over the DE region and the detected-country
// key is never written.
TEST_F(CountryChangeTest, LaterStartsSkipTheDetection) {
    defaults().setObject(kFirstGetKey, true);
    defaults().setObject(kCountryKey, QStringLiteral("GB"));
    LocaleRegion::setSource([] { return std::optional<QString>(QStringLiteral("DE")); });
    rig.start();
    EXPECT_EQ(country(), QStringLiteral("GB"));
    EXPECT_FALSE(defaults().stringForKey(kDetectedKey));
    EXPECT_EQ(names(rig.screen->arrayRadios_FM), QStringList{QStringLiteral("GB One")});
}

// Some countries take "THE" before their name in the overlay and others do not; the cases cover
// both.
TEST_F(CountryChangeTest, OverlayTexts) {
    struct Case {
        QString code;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("US"), QStringLiteral("REDIRECTING TO ... THE UNITED STATES")},
        {QStringLiteral("GB"), QStringLiteral("REDIRECTING TO ... THE UNITED KINGDOM")},
        {QStringLiteral("NL"), QStringLiteral("REDIRECTING TO ... THE NETHERLANDS")},
        {QStringLiteral("CZ"), QStringLiteral("REDIRECTING TO ... THE CZECH REPUBLIC")},
        {QStringLiteral("DE"), QStringLiteral("REDIRECTING TO ... GERMANY")},
        {QStringLiteral("AR"), QStringLiteral("REDIRECTING TO ... ARGENTINA")},
    };
    rig.start();
    for (const Case& c : cases) {
        rig.screen->showConnectingToCountry(c.code);
        EXPECT_EQ(rig.screen->connectingToCountry_CountryNameLabel->text(), c.text);
    }
    // Whatever the catalogue calls it.
    EXPECT_EQ(RadioMainViewControllerBase::connectingToCountryText(QStringLiteral("CZ"),
                                                                    QStringLiteral("Czechia")),
              QStringLiteral("REDIRECTING TO ... THE CZECH REPUBLIC"));
}

// DE is chosen at 0 ms and GB at 3000 ms; the reload fires at 8000 ms, five seconds after the last
// change, and the earlier change adds no reload of its own.
TEST_F(CountryChangeTest, TwoChangesReloadOnceFiveSecondsAfterTheLast) {
    rig.start();
    ASSERT_EQ(rig.screen->currentRadio->name, QStringLiteral("US One"));
    // The clock is installed after start, so only the country changes run on manual time.
    ManualClock clock;
    Clock::setShared(&clock);
    ConsoleCapture console;

    // The change takes effect at once in the defaults and clears the tuned station, the playing
    // flag, the player URL and the saved playing state, before any reload.
    rig.screen->changeRadioCountry(QStringLiteral("DE"));
    EXPECT_EQ(country(), QStringLiteral("DE"));
    EXPECT_TRUE(rig.screen->connectingToCountryView->isVisible());
    EXPECT_FALSE(rig.screen->currentRadio);
    EXPECT_FALSE(rig.screen->currentRadioPlaying);
    EXPECT_FALSE(rig.player->radioURL());
    EXPECT_FALSE(rig.data->restoreCurrentPlaying());
    finishImageLoads();
    ASSERT_TRUE(rig.screen->connectingToCountryImage->animatedImage());
    // More than one frame means the overlay got an animation rather than a still image.
    EXPECT_GT(rig.screen->connectingToCountryImage->animatedImage()->images.size(), 1);

    clock.advance(3000ms);
    rig.screen->changeRadioCountry(QStringLiteral("GB"));
    EXPECT_EQ(rig.screen->connectingToCountry_CountryNameLabel->text(),
              QStringLiteral("REDIRECTING TO ... THE UNITED KINGDOM"));
    // At 7999 ms the US list is still loaded and the reload's "arrayRadios_FM: " log line has not
    // been written.
    clock.advance(4999ms);
    EXPECT_TRUE(rig.screen->connectingToCountryView->isVisible());
    EXPECT_EQ(names(rig.screen->arrayRadios_FM),
              (QStringList{QStringLiteral("US One"), QStringLiteral("US Two")}));
    EXPECT_FALSE(console.contains(QStringLiteral("arrayRadios_FM: ")));

    // At 8000 ms the reload runs once: the overlay hides, its image is dropped, the timer is
    // cleared and the first GB station is tuned.
    clock.advance(1ms);
    EXPECT_FALSE(rig.screen->connectingToCountryView->isVisible());
    EXPECT_FALSE(rig.screen->connectingToCountryImage->hasImage());
    EXPECT_FALSE(rig.screen->changeCountryTimer);
    EXPECT_EQ(names(rig.screen->arrayRadios_FM), QStringList{QStringLiteral("GB One")});
    EXPECT_EQ(rig.screen->currentRadio->name, QStringLiteral("GB One"));
    EXPECT_EQ(console.lines().filter(QStringLiteral("arrayRadios_FM: ")).size(), 1);
    EXPECT_TRUE(console.lines().contains(QStringLiteral("changeCountryCode: DE")));
    EXPECT_TRUE(console.lines().contains(QStringLiteral("changeCountryCode: GB")));
    // Ten more seconds produce no second reload, so the first change's timer was replaced rather
    // than left running.
    clock.advance(10000ms);
    EXPECT_EQ(console.lines().filter(QStringLiteral("arrayRadios_FM: ")).size(), 1);
}

// Choosing the country already stored starts no overlay and no timer, and the very same station
// object stays tuned.
TEST_F(CountryChangeTest, PickingTheCurrentCountryChangesNothing) {
    rig.start();
    ManualClock clock;
    Clock::setShared(&clock);
    const RadioObjectPtr tuned = rig.screen->currentRadio;
    rig.screen->didChangeCountry(QStringLiteral("US"));
    EXPECT_FALSE(rig.screen->connectingToCountryView->isVisible());
    EXPECT_FALSE(rig.screen->changeCountryTimer);
    EXPECT_EQ(rig.screen->currentRadio, tuned);
}

// The single change to DE reloads after 5000 ms; the band stays DAB even though Germany has no DAB
// list, and an alert reports it.
TEST_F(CountryChangeTest, DabBandStaysOnACountryWithoutDabAndReportsIt) {
    rig.start();
    rig.screen->switchMode(CurrentRadioType::dab);
    ASSERT_EQ(rig.screen->currentModeType, CurrentRadioType::dab);
    ManualClock clock;
    Clock::setShared(&clock);
    rig.screen->changeRadioCountry(QStringLiteral("DE"));
    clock.advance(5000ms);
    EXPECT_EQ(rig.screen->currentModeType, CurrentRadioType::dab);
    EXPECT_TRUE(rig.screen->arrayRadios_DAB.empty());
    AlertController* alert = presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Not Found Radio"));
    EXPECT_EQ(alert->message(),
              QStringLiteral("Cannot tune in to any radio stations. No radio stations found on "
                             "the DAB+ broadcasting system"));
}

// The sheet has one action per catalogue code in catalogue order plus a trailing Cancel; only the
// current country, US, gets a title colour.
TEST_F(CountryChangeTest, SheetListsEveryCountryWithFlagsAndTheCurrentInRed) {
    rig.start();
    Button* opener = rig.screen->changeCountryButton;
    ASSERT_NE(opener, nullptr);
    QTest::mouseClick(opener, Qt::LeftButton);
    AlertController* sheet = presentedAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preferredStyle(), AlertControllerStyle::actionSheet);
    EXPECT_EQ(sheet->title(), QStringLiteral("Change Radio Country"));
    EXPECT_EQ(sheet->message(), QStringLiteral("Currently country: United States"));
    const QStringList& codes = rig.data->arrayCountryCode;
    ASSERT_EQ(sheet->actions().size(), codes.size() + 1);
    for (int i = 0; i < codes.size(); ++i) {
        const AlertAction& action = sheet->actions().at(i);
        SCOPED_TRACE(codes.at(i).toStdString());
        EXPECT_EQ(action.title, rig.data->countryNameForCode(codes.at(i)));
        EXPECT_EQ(action.style, AlertActionStyle::defaultStyle);
        // Each action's image name is the code plus "_X", and its icon loads from the flags the
        // fixture copied.
        EXPECT_EQ(action.imageName, codes.at(i) + QStringLiteral("_X"));
        EXPECT_EQ(action.titleColor.isValid(), codes.at(i) == QLatin1String("US"));
        EXPECT_FALSE(sheet->buttonForAction(action.title)->icon().isNull());
    }
    EXPECT_EQ(sheet->actions().back().title, QStringLiteral("Cancel"));
    EXPECT_EQ(sheet->actions().back().style, AlertActionStyle::cancel);
    EXPECT_EQ(sheet->actions().at(codes.indexOf(QStringLiteral("US"))).titleColor,
              QColor(255, 59, 48));
    EXPECT_FALSE(sheet->showsAsPopover());

    ManualClock clock;
    Clock::setShared(&clock);
    ASSERT_TRUE(sheet->tapAction(QStringLiteral("Germany")));
    // The country is awaited rather than checked at once, as the tap's handler may run after the
    // event loop turns.
    ASSERT_EVENTUALLY_EQ(country(), QStringLiteral("DE"));
    EXPECT_TRUE(rig.screen->connectingToCountryView->isVisible());
}

// The idiom is switched after start, so it is read when the sheet is opened; the fixture's
// destructor sets it back to phone.
TEST_F(CountryChangeTest, TabletSheetIsAPopoverAnchoredAtTheButton) {
    rig.start();
    Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::pad);
    rig.screen->changeCountryTapped(rig.screen->changeCountryButton);
    AlertController* sheet = presentedAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->popoverSourceView(), rig.screen->changeCountryButton.data());
    EXPECT_TRUE(sheet->showsAsPopover());
}

// The factory receives the screen itself as the delegate and its returned view is presented.
TEST_F(CountryChangeTest, SettingsButtonOpensWhatTheShellMakes) {
    rig.start();
    SettingDelegate* reported = nullptr;
    RadioMainViewControllerBase::setSettingScreenFactory(
        [&reported](SettingDelegate& delegate) -> ViewController* {
            reported = &delegate;
            return new ViewController;
        });
    QTest::mouseClick(rig.screen->settingButton, Qt::LeftButton);
    EXPECT_EQ(reported, static_cast<SettingDelegate*>(rig.screen.get()));
    EXPECT_NE(rig.screen->presentedViewController(), nullptr);
    // Reset so later tests do not call a lambda that captures this test's local variable.
    RadioMainViewControllerBase::setSettingScreenFactory({});
}

}  // namespace
}  // namespace vellaro
