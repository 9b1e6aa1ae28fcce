#include "MainScreenRig.h"

#include "support/DialWait.h"

#include "components/morphing/ZKMorphingLabel.h"
#include "platform/media/MediaOutput.h"
#include "platform/plist/PropertyList.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/MarqueeLabel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace vellaro::test {

QVariantMap stationRecord(const QString& name, const QString& band, double frequency,
                          const QString& url, const QString& uuid) {
    QVariantMap record;
    record.insert(QStringLiteral("name"), name);
    record.insert(QStringLiteral("country"), QStringLiteral("United States"));
    record.insert(QStringLiteral("countrycode"), QStringLiteral("US"));
    record.insert(QStringLiteral("url_resolved"), url);
    record.insert(QStringLiteral("stationuuid"), uuid);
    if (band == QLatin1String("AM")) {
        record.insert(QStringLiteral("frequency_AM"), frequency);
    } else if (band == QLatin1String("FM")) {
        record.insert(QStringLiteral("frequency_FM"), frequency);
    } else {
        record.insert(QStringLiteral("value"), frequency);
        record.insert(QStringLiteral("valueString"), band);
        record.insert(QStringLiteral("radioID"), uuid);
    }
    return record;
}

void StatusRecorder::playerManagerDidChangeState(PlayerManagerState state) {
    screen_.playerManagerDidChangeState(state);
    states.push_back(state);
    statuses << screen_.monitor_StatusRadioLabel->text();
}

void StatusRecorder::playerManagerDidChangePlayback(PlayerPlaybackState state) {
    screen_.playerManagerDidChangePlayback(state);
}

std::unique_ptr<Player> silentPlayer(const std::shared_ptr<FakeReachability>& reachability,
                                     NotificationCenter& center) {
    MediaOutput output;
    output.audioSink = QStringLiteral("fakesink sync=true");
    auto player = std::make_unique<Player>(output, reachability, center);
    player->enableArtwork = false;
    return player;
}

void copyFaceImages(ScopedBundle& bundle) {
    QDir().mkpath(bundle.root() + QStringLiteral("/images"));
    const QDir images(QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR) + QStringLiteral("/images"));
    for (const QString& file : images.entryList(QDir::Files)) {
        QFile::copy(images.filePath(file), bundle.root() + QStringLiteral("/images/") + file);
    }
}

MainScreenRig::MainScreenRig()
    : reachability(std::make_shared<FakeReachability>(reachability::kReachable)) {
    qputenv("VELLARO_AUDIO_SINK", "fakesink");
    bundle.copyFixture(QStringLiteral("catalogue/countriesJson.json"),
                       QStringLiteral("countriesJson.json"));
    QFile::copy(QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR) +
                    QStringLiteral("/sounds/radioScanner_Noise.m4a"),
                bundle.root() + QStringLiteral("/radioScanner_Noise.m4a"));
    copyFaceImages(bundle);
    data = std::make_unique<DataShared>(defaults.defaults(), bundle.bundle(),
                                        HapticFeedback::shared());
    player = silentPlayer(reachability, center);
    manager = std::make_unique<PlayerManager>(*player);
    window.resize(390, 844);
}

MainScreenRig::~MainScreenRig() {
    window.setRootViewController(nullptr);
    screen.reset();
    manager.reset();
    player.reset();
}

void MainScreenRig::writeStations(const QVariantList& fmAndAm, const QVariantList& dab) {
    bundle.write(QStringLiteral("radio_US.plist"), PropertyList::toXml(fmAndAm));
    if (!dab.isEmpty()) {
        bundle.write(QStringLiteral("DAB_US.json"),
                     QJsonDocument(QJsonArray::fromVariantList(dab)).toJson());
    }
}

void MainScreenRig::start(const std::function<void(RadioMainViewController&)>& beforeLoad) {
    screen = std::make_unique<RadioMainViewController>(*data, *manager, defaults.defaults());
    if (beforeLoad) {
        beforeLoad(*screen);
    }
    window.setRootViewController(screen.get());
    window.makeKeyAndVisible();
    recorder = std::make_unique<StatusRecorder>(*screen);
    manager->setDelegate(recorder.get());
    settle();
}

void MainScreenRig::settle() {
    ASSERT_TRUE(test::waitUntilDialStill(*screen->collectionview));
}

bool MainScreenRig::dragToRow(int row) {
    CollectionView* dial = screen->collectionview;
    const QPoint start(dial->width() / 2, dial->height() / 2);
    QTest::mousePress(dial, Qt::LeftButton, {}, start);
    const int current = screen->indexPathSelected ? screen->indexPathSelected->row : 0;
    const int direction = row > current ? -1 : 1;  // moving the content left raises the tick
    QPoint at = start;
    bool reached = false;
    for (int i = 0; i < 4000 && !reached; ++i) {
        at += QPoint(direction * 2, 0);
        QTest::mouseMove(dial, at);
        QTest::qWait(4);
        reached = screen->indexPathSelected && screen->indexPathSelected->row == row &&
                  dial->isDragging();
    }
    QTest::qWait(300);  // hold still, so the release carries no speed
    QTest::mouseMove(dial, at);
    QTest::mouseRelease(dial, Qt::LeftButton, {}, at);
    return reached;
}

void MainScreenRig::nudge(int dx) {
    CollectionView* dial = screen->collectionview;
    const QPoint start(dial->width() / 2, dial->height() / 2);
    QTest::mousePress(dial, Qt::LeftButton, {}, start);
    QTest::mouseMove(dial, start + QPoint(dx, 0));
    QTest::qWait(300);
    QTest::mouseRelease(dial, Qt::LeftButton, {}, start + QPoint(dx, 0));
}

QString MainScreenRig::status() const {
    return screen->monitor_StatusRadioLabel->text();
}

QString MainScreenRig::nameLine() const {
    return screen->monitor_RadioNameLabel->text();
}

QString MainScreenRig::frequencyText() const {
    return screen->monitor_FrequencyValueLabel->text();
}

QString MainScreenRig::unitText() const {
    return screen->monitor_TypeRadioValueString->text();
}

}  // namespace vellaro::test
