#include "support/Eventually.h"
#include "MainScreenRig.h"

#include "components/morphing/ZKMorphingLabel.h"
#include "platform/haptics/HapticFeedback.h"
#include "platform/log/Console.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <thread>

namespace vellaro {
namespace {

using test::MainScreenRig;
using test::stationRecord;

// FM rows: 88.3 -> 78, 90.1 -> 96, 95.5 -> 150, 100.0 -> 195.
struct TunerFixture : ::testing::Test {
    MainScreenRig rig;
    QString urlA, urlB, urlC;

    void SetUp() override {
        urlA = rig.server.url(QStringLiteral("/a?kbps=64")).toString();
        urlB = rig.server.url(QStringLiteral("/b?kbps=64")).toString();
        urlC = rig.server.url(QStringLiteral("/c?kbps=64")).toString();
        rig.writeStations({
            stationRecord("Alpha FM", "FM", 88.3, urlA, "a"),
            stationRecord("Beta FM", "FM", 88.3, urlB, "b"),
            stationRecord("Gamma FM", "FM", 90.1, urlC, "c"),
            stationRecord("Broken FM", "FM", 95.5, "not an address", "d"),
            stationRecord("Refused FM", "FM", 100.0, test::StreamServer::refusedUrl().toString(),
                          "e"),
            stationRecord("Talk AM", "AM", 1000.04, urlA, "am1"),
            stationRecord("Jazz AM", "AM", 700, urlB, "am2"),
        });
        HapticFeedback::shared().clearRecent();
    }

    int row() const {
        return rig.screen->indexPathSelected ? rig.screen->indexPathSelected->row : -1;
    }
    bool noisePlaying() const {
        return rig.screen->noisePlayer && rig.screen->noisePlayer->isPlaying();
    }
    // Waits until the station has connected and its playback reached the playing state.
    bool connects() {
        return QTest::qWaitFor(
            [&] {
                return rig.player->isPlaying() &&
                       rig.player->state() == PlayerManagerState::loadingFinished;
            },
            15000);
    }
};

TEST_F(TunerFixture, FirstStartWithoutAutoPlayTunesTheFirstStationAndPlaysNothing) {
    rig.start();
    ASSERT_TRUE(rig.screen->currentRadio);
    EXPECT_EQ(rig.screen->currentRadio->name, QStringLiteral("Alpha FM"));
    EXPECT_EQ(rig.screen->currentRadioPlaying, rig.screen->currentRadio);
    EXPECT_EQ(row(), 78);
    EXPECT_EQ(rig.frequencyText(), QStringLiteral("88.3"));
    EXPECT_EQ(rig.unitText(), QStringLiteral("MHz"));
    EXPECT_EQ(rig.nameLine(), QStringLiteral("Alpha FM"));
    EXPECT_EQ(rig.screen->monitor_RadioCountryLabel->text(),
              QStringLiteral("The United States Of America"));
    EXPECT_FALSE(rig.player->radioURL());
    EXPECT_TRUE(rig.server.requests().empty());
    EXPECT_EQ(rig.status(), QString());
    EXPECT_TRUE(rig.screen->playingVCIsShowing);
    EXPECT_EQ(rig.screen->playPauseButton->imageName(),
              QStringLiteral("buttonActionImage_PlayPause"));

    // The first press of play starts the chosen station.
    rig.recorder->statuses.clear();
    QTest::mouseClick(rig.screen->playPauseButton, Qt::LeftButton);
    // Handed over, then loading at once: the spinner turns and the noise sounds.
    EXPECT_EQ(rig.status(), QStringLiteral("Connecting to the radio station..."));
    EXPECT_TRUE(rig.screen->indicatorLoading->isAnimating());
    EXPECT_TRUE(noisePlaying());
    ASSERT_TRUE(connects());
    EXPECT_TRUE(rig.recorder->statuses.contains(QStringLiteral("Connected...")));
    EXPECT_FALSE(noisePlaying());
    EXPECT_EQ(rig.screen->playPauseButton->imageName(),
              QStringLiteral("buttonActionImage_PlayPause_Active"));
    EXPECT_EQ(rig.screen->bgImagePlayPauseButtonImage->imageName(),
              QStringLiteral("bgPremiumButton"));
    EXPECT_EQ(HapticFeedback::shared().recentIntensities().back(), 0.5);
    // Later presses pause and play.
    QTest::mouseClick(rig.screen->playPauseButton, Qt::LeftButton);
    EXPECT_FALSE(rig.player->isPlaying());
    EXPECT_EQ(rig.screen->playPauseButton->imageName(),
              QStringLiteral("buttonActionImage_PlayPause"));
}

TEST_F(TunerFixture, FirstStartWithAutoPlayConnectsAndShowsEachStep) {
    rig.defaults.defaults().setObject(QStringLiteral("IS_AUTOPLAY"), true);
    ConsoleCapture console;
    rig.start();
    EXPECT_TRUE(console.contains(QStringLiteral("New radio: Alpha FM - ") + urlA));
    ASSERT_TRUE(connects());
    EXPECT_TRUE(rig.recorder->statuses.contains(QStringLiteral("Connected...")));
    EXPECT_EQ(rig.status(), QString());
    EXPECT_FALSE(rig.screen->indicatorLoading->isVisible());
    EXPECT_FALSE(noisePlaying());
    EXPECT_EQ(rig.data->restoreCurrentPlaying()->radioID, QStringLiteral("a"));
    EXPECT_EQ(rig.manager->station(), rig.screen->currentRadioPlaying);
    EXPECT_GE(rig.server.requestCount("/a?kbps=64"), 1);
}

TEST_F(TunerFixture, DraggingStopsThePlayerAndReleasingOnAStationPlaysIt) {
    rig.defaults.defaults().setObject(QStringLiteral("IS_AUTOPLAY"), true);
    rig.start();
    ASSERT_TRUE(connects());
    HapticFeedback::shared().clearRecent();

    ASSERT_TRUE(rig.dragToRow(96));
    // Crossing empty ticks: "...", haptic 0.7, the player stopped; the station tick: 1.0.
    const std::vector<double> taps = HapticFeedback::shared().recentIntensities();
    ASSERT_GE(taps.size(), 5u);  // the drag starts a few ticks on, once it has moved enough
    EXPECT_EQ(std::count(taps.begin(), taps.end(), 0.7), static_cast<long>(taps.size()) - 1);
    EXPECT_EQ(taps.back(), 1.0);
    EXPECT_NE(std::find(rig.recorder->states.begin(), rig.recorder->states.end(),
                        PlayerManagerState::loadingFinished),
              rig.recorder->states.end());
    rig.recorder->statuses.clear();
    rig.recorder->states.clear();

    ASSERT_EVENTUALLY(rig.screen->currentRadioPlaying != nullptr);
    EXPECT_EQ(rig.screen->currentRadioPlaying->name, QStringLiteral("Gamma FM"));
    EXPECT_EQ(rig.nameLine(), QStringLiteral("Gamma FM"));
    EXPECT_EQ(rig.frequencyText(), QStringLiteral("90.1"));
    ASSERT_TRUE(connects());
    EXPECT_TRUE(rig.recorder->statuses.contains(QStringLiteral("Connected...")));
    EXPECT_EQ(rig.player->radioURL()->toString(), urlC);
    rig.settle();
    EXPECT_EQ(row(), 96);  // the dial came to rest on the tick, centred
    EXPECT_NEAR(rig.screen->collectionview->contentOffset().x(), 965 - 145, 0.5);
    EXPECT_NEAR(rig.screen->lineTunerImage->rotation(), 96 * (240.0 / 277) * M_PI / 180, 1e-9);
}

TEST_F(TunerFixture, EachNewTickWhileDraggingStopsPlaybackAndClearsTheStation) {
    rig.defaults.defaults().setObject(QStringLiteral("IS_AUTOPLAY"), true);
    rig.start();
    ASSERT_TRUE(connects());
    CollectionView* dial = rig.screen->collectionview;
    const QPoint start(dial->width() / 2, 40);
    QTest::mousePress(dial, Qt::LeftButton, {}, start);
    QPoint at = start;
    while (row() == 78 || !dial->isDragging()) {
        at -= QPoint(2, 0);
        QTest::mouseMove(dial, at);
        QTest::qWait(4);
    }
    EXPECT_GT(row(), 78);
    EXPECT_LT(row(), 96);
    EXPECT_EQ(rig.player->playbackState(), PlayerPlaybackState::stopped);
    EXPECT_EQ(rig.screen->currentRadioPlaying, nullptr);
    EXPECT_EQ(rig.screen->currentRadio, nullptr);
    EXPECT_EQ(rig.nameLine(), QStringLiteral("..."));
    EXPECT_EQ(rig.status(), QString());
    EXPECT_FALSE(noisePlaying());
    EXPECT_EQ(HapticFeedback::shared().recentIntensities().back(), 0.7);
    QTest::qWait(300);
    QTest::mouseMove(dial, at);
    QTest::mouseRelease(dial, Qt::LeftButton, {}, at);
    rig.settle();
    // Resting on an empty tick sets no stream.
    EXPECT_FALSE(rig.player->radioURL());
    EXPECT_EQ(rig.player->state(), PlayerManagerState::urlNotSet);
    EXPECT_EQ(rig.status(), QString());
}

TEST_F(TunerFixture, ADragThatCrossesNoTickKeepsThePlayingStation) {
    rig.defaults.defaults().setObject(QStringLiteral("IS_AUTOPLAY"), true);
    rig.start();
    ASSERT_TRUE(connects());
    const RadioObjectPtr playing = rig.screen->currentRadioPlaying;
    const int requests = rig.server.requestCount("/a?kbps=64");
    rig.nudge(3);
    rig.settle();
    EXPECT_EQ(rig.screen->currentRadioPlaying, playing);
    EXPECT_TRUE(rig.player->isPlaying());
    EXPECT_EQ(rig.server.requestCount("/a?kbps=64"), requests);
}

TEST_F(TunerFixture, ARestOnTheSameFrequencyKeepsTheStationPickedThere) {
    rig.start();
    // Beta shares Alpha's tick; picked from the several-stations sheet it plays, and the
    // station found under the needle (Alpha) does not replace it.
    rig.screen->currentRadio = rig.screen->arrayRadios_FM[1];
    rig.screen->currentRadioPlaying = rig.screen->currentRadio;
    rig.screen->playCurrentRadio();
    ASSERT_TRUE(connects());
    rig.screen->currentRadio = rig.screen->arrayRadios_FM[0];
    rig.screen->scrollViewDidEndDecelerating(rig.screen->collectionview);
    EXPECT_EQ(rig.screen->currentRadioPlaying->name, QStringLiteral("Beta FM"));
    EXPECT_EQ(rig.player->radioURL()->toString(), urlB);
}

TEST_F(TunerFixture, AnAddressThatCannotBePlayedEndsInTheErrorText) {
    rig.start();
    for (const auto& [target, name] : {std::pair{150, "Broken FM"}, std::pair{195, "Refused FM"}}) {
        ASSERT_TRUE(rig.dragToRow(target)) << name;
        ASSERT_EVENTUALLY(rig.screen->currentRadioPlaying != nullptr);
        EXPECT_EQ(rig.screen->currentRadioPlaying->name, QString::fromLatin1(name));
        ASSERT_EVENTUALLY_EQ_WITHIN(rig.status(),
                                  QStringLiteral("Unable to connect to the radio station"), 10000);
        EXPECT_FALSE(noisePlaying()) << name;
        EXPECT_FALSE(rig.screen->indicatorLoading->isVisible()) << name;
        QTest::qWait(1500);  // the retry finds nothing to retry: the text stays
        EXPECT_EQ(rig.status(), QStringLiteral("Unable to connect to the radio station")) << name;
    }
}

TEST_F(TunerFixture, ARememberedAmStationSelectsTheAmBandAndItsTick) {
    auto jazz = RadioObject::init("United States", "US", "Jazz AM", 1, CurrentRadioType::am, "am2",
                                  urlB, 700, "700");
    rig.data->saveCurrentPlaying(*jazz);
    rig.start();
    EXPECT_EQ(rig.screen->currentModeType, CurrentRadioType::am);
    ASSERT_TRUE(rig.screen->currentRadio);
    EXPECT_EQ(rig.screen->currentRadio->name, QStringLiteral("Jazz AM"));
    EXPECT_EQ(row(), 700 - 530);
    EXPECT_EQ(rig.frequencyText(), QStringLiteral("700"));
    EXPECT_EQ(rig.unitText(), QStringLiteral("kHz"));
    EXPECT_EQ(rig.screen->collectionview->numberOfItems(0), 1181);
    EXPECT_EQ(rig.screen->bgImage_RadioTypeCircleText->imageName(),
              QStringLiteral("bg_FM_Text_AM_kHz_2"));
    EXPECT_EQ(rig.screen->bgTypeSegmentImage->imageName(), QStringLiteral("bg_TypeSelected_AM"));
}

TEST_F(TunerFixture, FirstLoadPrintsItsLinesInOrder) {
    ConsoleCapture console;
    rig.start();
    const QString dashes(22, QLatin1Char('-'));
    const QStringList expected = {
        QStringLiteral("configNoiseAudio--------"), QStringLiteral("country: 67"),
        QStringLiteral("arrayRadios_FM: 5"),        dashes,
        QStringLiteral("arrayRadios_AM: 2"),        dashes,
        QStringLiteral("arrayRadios_DAB: 0")};
    QStringList seen;
    for (const QString& line : console.lines()) {
        if (expected.contains(line)) {
            seen << line;
        }
    }
    EXPECT_EQ(seen, expected);
    // A 390-point screen: the large frequency face.
    EXPECT_EQ(rig.screen->monitor_FrequencyValueLabel->font().pixelSize(), 55);
}

TEST_F(TunerFixture, PlaybackReportsArePrintedByName) {
    rig.start();
    const std::pair<PlayerPlaybackState, const char*> cases[] = {
        {PlayerPlaybackState::playing, "playing"},
        {PlayerPlaybackState::paused, "paused"},
        {PlayerPlaybackState::stopped, "stopped"}};
    for (const auto& [state, line] : cases) {
        ConsoleCapture console;
        rig.screen->playerManagerDidChangePlayback(state);
        EXPECT_EQ(console.lines(), QStringList{QString::fromLatin1(line)});
        // The button follows the player, not the report.
        EXPECT_EQ(rig.screen->playPauseButton->imageName(),
                  QStringLiteral("buttonActionImage_PlayPause"));
    }
}

TEST(MainScreenLayout, LeadingInsetFollowsTheScreenSize) {
    const struct {
        double width, height, inset;
    } cases[] = {{320, 568, 50}, {321, 699, 35}, {375, 667, 35}, {375, 700, 20},
                 {375, 812, 20}, {414, 736, 35}, {414, 749, 35}, {414, 750, 20},
                 {390, 844, 20}, {393, 600, 20}, {428, 926, 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(RadioMainViewController::leadingInsetForScreen(c.width, c.height), c.inset)
            << c.width << " x " << c.height;
    }
}

TEST(MainScreenEmptyBand, ReportsTheBandWithAnAlert) {
    MainScreenRig rig;
    rig.writeStations({stationRecord("Only AM", "AM", 900, "http://127.0.0.1:9/x", "x")});
    rig.start();
    auto* alert =
        qobject_cast<AlertController*>(Application::topMostViewController(rig.screen.get()));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Not Found Radio"));
    EXPECT_EQ(alert->message(), QStringLiteral("Cannot tune in to any radio stations. No radio "
                                               "stations found on the FM broadcasting system"));
    ASSERT_EQ(alert->actions().size(), 1);
    EXPECT_EQ(alert->actions()[0].title, QStringLiteral("OK"));
    EXPECT_EQ(alert->actions()[0].style, AlertActionStyle::destructive);
    EXPECT_EQ(rig.frequencyText(), QStringLiteral("80.5"));
    EXPECT_EQ(rig.unitText(), QStringLiteral("MHz"));
    EXPECT_EQ(rig.nameLine(), QStringLiteral("..."));
    EXPECT_EQ(rig.screen->currentRadio, nullptr);
    EXPECT_EQ(rig.screen->indexPathSelected, (IndexPath{0, 0}));
    EXPECT_FALSE(rig.player->radioURL());
    ASSERT_TRUE(alert->tapAction(QStringLiteral("OK")));
    ASSERT_EVENTUALLY_EQ(rig.screen->presentedViewController(), nullptr);
}

// A remembered station sets its band; when that band has no stations, the report names it.
TEST(MainScreenEmptyBand, ReportsTheRememberedBand) {
    const struct {
        qint64 code;
        CurrentRadioType band;
        const char *frequency, *unit, *system;
    } cases[] = {{1, CurrentRadioType::am, "530", "kHz", "AM"},
                 {5, CurrentRadioType::dab, "174", "MHz", "DAB+"}};
    for (const auto& c : cases) {
        MainScreenRig rig;
        rig.writeStations({stationRecord("Only FM", "FM", 99.1, "http://127.0.0.1:9/x", "x")});
        rig.data->saveCurrentPlaying(*RadioObject::init("United States", "US", "Gone", c.code,
                                                        c.band, "gone", "http://127.0.0.1:9/g", 200,
                                                        "200"));
        rig.start();
        EXPECT_EQ(rig.screen->currentModeType, c.band) << c.system;
        auto* alert =
            qobject_cast<AlertController*>(Application::topMostViewController(rig.screen.get()));
        ASSERT_NE(alert, nullptr) << c.system;
        EXPECT_EQ(alert->message(),
                  QStringLiteral("Cannot tune in to any radio stations. No radio stations found "
                                 "on the %1 broadcasting system")
                      .arg(QString::fromLatin1(c.system)));
        EXPECT_EQ(rig.frequencyText(), QString::fromLatin1(c.frequency));
        EXPECT_EQ(rig.unitText(), QString::fromLatin1(c.unit));
        EXPECT_EQ(rig.nameLine(), QStringLiteral("..."));
        EXPECT_FALSE(rig.player->radioURL());
    }
}

TEST(MainScreenStatus, DabLineAtLoadingFinished) {
    MainScreenRig rig;
    rig.writeStations(
        {stationRecord("Pop", "FM", 99.1, "http://127.0.0.1:9/x", "p")},
        {stationRecord("Ensemble", "227.360 MHz (12C)", 227.36, "http://127.0.0.1:9/d", "d1"),
         stationRecord("Plain", "205.280 MHz", 205.28, "http://127.0.0.1:9/e", "d2")});
    rig.start();
    RadioMainViewController& screen = *rig.screen;
    screen.currentModeType = CurrentRadioType::dab;
    struct Case {
        int station;
        int row;
        QString line;
    } cases[] = {{0, 88, QStringLiteral("227.360 MHz (Ensemble 12, Channel C)")},
                 {0, 52, QStringLiteral("206.000 MHz (Ensemble 12, Channel C)")},
                 {1, 51, QStringLiteral("205.280 MHz")}};
    for (const Case& c : cases) {
        screen.infoDABImage->hide();
        screen.currentRadioPlaying = screen.arrayRadios_DAB[static_cast<size_t>(c.station)];
        screen.indexPathSelected = IndexPath{c.row, 0};
        screen.playerManagerDidChangeState(PlayerManagerState::loadingFinished);
        EXPECT_TRUE(screen.infoDABImage->isVisible());
        EXPECT_EQ(rig.status(), c.line);
        // A second report while the mark shows leaves the line empty.
        screen.playerManagerDidChangeState(PlayerManagerState::loadingFinished);
        EXPECT_EQ(rig.status(), QString());
    }
}

TEST(MainScreenStatus, ReportsFromOtherThreadsReachTheScreenOnTheMainThread) {
    MainScreenRig rig;
    rig.writeStations({stationRecord("Pop", "FM", 99.1, "http://127.0.0.1:9/x", "p")});
    rig.start();
    std::thread worker(
        [&] { rig.screen->playerManagerDidChangeState(PlayerManagerState::loading); });
    worker.join();
    EXPECT_EQ(rig.status(), QString());
    ASSERT_EVENTUALLY_EQ(rig.status(), QStringLiteral("Connecting to the radio station..."));
    EXPECT_TRUE(rig.screen->indicatorLoading->isAnimating());
}

}  // namespace
}  // namespace vellaro
