#include "tuner/RadioMainViewControllerBase.h"

#include "alarm/SleepManager.h"
#include "catalogue/DataShared.h"
#include "components/morphing/ZKMorphingLabel.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/fonts/Fonts.h"
#include "platform/log/Console.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MarqueeLabel.h"
#include "platform/ui/ScaledFace.h"
#include "playback/Player.h"
#include "playback/PlayerManager.h"
#include "tuner/BandTexts.h"
#include "tuner/CustomCellTunerSmall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMetaObject>
#include <QPalette>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <cmath>

namespace vellaro {

namespace {

constexpr double kNeedleSeconds = 0.1;
constexpr double kUnitGap = 6;  // between the digits and the unit, in design points
const QString kAutoPlayKey = QStringLiteral("IS_AUTOPLAY");
const QString kStatusConnecting = QStringLiteral("Connecting to the radio station");
const QString kStatusLoading = QStringLiteral("Connecting to the radio station...");
const QString kStatusConnected = QStringLiteral("Connected...");
const QString kStatusError = QStringLiteral("Unable to connect to the radio station");

bool onMainThread() {
    return QCoreApplication::instance() == nullptr ||
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

RadioMainViewControllerBase::RadioMainViewControllerBase(DataShared& data,
                                                         PlayerManager& playerManager,
                                                         UserDefaults& defaults, QObject* parent)
    : ViewController(parent), data_(data), playerManager_(playerManager), defaults_(defaults) {}

RadioMainViewControllerBase::~RadioMainViewControllerBase() {
    releaseAlarm();
    if (sleepManager().delegate == this) {
        sleepManager().delegate = nullptr;
    }
    if (playerManager_.delegate() == this) {
        playerManager_.setDelegate(nullptr);
    }
}

// ---- first load and appearance ----

void RadioMainViewControllerBase::viewDidLoad() {
    ViewController::viewDidLoad();
    prepareForLoad();
    playerManager_.setDelegate(this);
    sleepManager().delegate = this;
    resetWidgetData();
    configNoiseAudio();
    if (connectingToCountryView) {
        connectingToCountryView->hide();
    }
    if (connectingToCountryImage) {
        connectingToCountryImage->clearImage();
    }
    if (monitor_FrequencyValueLabel) {
        monitor_FrequencyValueLabel->setMorphingEffect(ZKMorphingEffect::evaporate);
    }
    if (monitor_RadioNameLabel) {
        monitor_RadioNameLabel->setMarqueeType(MarqueeLabel::MarqueeType::continuous);
    }
    applyScreenSizeLayout();
    dialTables.build();
    if (sleepStopBGView) {
        setUpSleepStopPanel();
        sleepStopBGView->hide();
    }
    if (alarmStopBGView) {
        setUpAlarmStopPanel();
        alarmStopBGView->hide();
    }
    updatePlayPauseButton(false);
    connectDialInCode();
    if (collectionview) {
        collectionview->setDecelerationRate(ScrollView::DecelerationRate::normal);
        collectionview->registerCell(kCellIdentifier, [] { return new CustomCellTunerSmall; });
        const double side = dialSideInset();
        collectionview->setContentInset(EdgeInsets{0, side, 0, side});
    }
    updateSleepAlarmButtons();
    applySleepVolume();
    loadAlarms();
    updateBandSelector();
    updateMoreStationButton();
    logCountryCount();
    detectCountryOnFirstRun();
    showConnectionStatus(false, QString());
    reloadStationList();
    sendFavoriteListToWatch();
}

void RadioMainViewControllerBase::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    playingVCIsShowing = true;
}

void RadioMainViewControllerBase::makeFace(QWidget* view, QSizeF designSize) {
    face_ = std::make_unique<ScaledFace>(view, designSize);
    if (monitor_TypeRadioValueString) {
        face_->setPlacedByOwner(monitor_TypeRadioValueString);
    }
    if (connectingToCountryView) {
        face_->setPlacedByOwner(connectingToCountryView);
    }
    // Around a face narrower or shorter than the window lies the body's dark wood.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor(0x2b, 0x19, 0x0d));
    view->setPalette(palette);
    view->installEventFilter(this);
}

bool RadioMainViewControllerBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view()) {
        layoutFace();
    }
    return ViewController::eventFilter(watched, event);
}

void RadioMainViewControllerBase::layoutFace() {
    if (!face_ || !isViewLoaded()) {
        return;
    }
    const QSize size = view()->size();
    const bool resized = size != laidOutSize_;
    laidOutSize_ = size;
    face_->apply();
    if (connectingToCountryView) {
        // The overlay covers the whole window; what it holds stands on the face.
        connectingToCountryView->setGeometry(view()->rect());
        const QPoint offset = face_->faceRect().topLeft().toPoint();
        for (QWidget* child :
             connectingToCountryView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->move(child->pos() + offset);
        }
    }
    layoutDial();
    placeFrequencyUnit();
    if (!collectionview || !resized) {
        return;
    }
    const double side = dialSideInset();
    collectionview->setContentInset(EdgeInsets{0, side, 0, side});
    collectionview->reloadData();  // the ticks take the dial's new height
    if (indexPathSelected) {
        collectionview->scrollToItem(*indexPathSelected, false);
    }
}

double RadioMainViewControllerBase::dialSideInset() const {
    return collectionview ? collectionview->width() / 2.0 : 0;
}

void RadioMainViewControllerBase::placeFrequencyUnit() {
    if (!face_ || !monitor_FrequencyValueLabel || !monitor_TypeRadioValueString) {
        return;
    }
    const QRect digits = monitor_FrequencyValueLabel->geometry();
    const double digitsWidth = QFontMetricsF(monitor_FrequencyValueLabel->font())
                                   .horizontalAdvance(monitor_FrequencyValueLabel->text());
    const double unitWidth = QFontMetricsF(monitor_TypeRadioValueString->font())
                                 .horizontalAdvance(monitor_TypeRadioValueString->text());
    const double scale = face_->scale();
    const QRectF design = face_->designRect(monitor_TypeRadioValueString);
    const double left = digits.x() + (digits.width() + digitsWidth) / 2 + kUnitGap * scale;
    monitor_TypeRadioValueString->setGeometry(ScaledFace::pixelRect(
        QRectF(left, design.y() * scale, unitWidth + 2, design.height() * scale)));
}

void RadioMainViewControllerBase::connectControls() {
    if (collectionview) {
        collectionview->setDataSource(this);
        collectionview->setDelegate(this);
    }
    if (playPauseButton) {
        connect(playPauseButton, &QAbstractButton::clicked, this, [this] { playPauseTapped(); });
    }
    connectBandAndStepControls();
    connectFavoriteControls();
    connectCountryControls();
    connectSleepControls();
    connectDabInfoControls();
}

// ---- station lists and monitor ----

std::vector<RadioObjectPtr>& RadioMainViewControllerBase::stationsOfBand() {
    switch (currentModeType) {
        case CurrentRadioType::fm:
            return arrayRadios_FM;
        case CurrentRadioType::am:
            return arrayRadios_AM;
        case CurrentRadioType::dab:
            break;
    }
    return arrayRadios_DAB;
}

const std::vector<double>& RadioMainViewControllerBase::frequenciesOfBand() const {
    return dialTables.table(currentModeType);
}

void RadioMainViewControllerBase::reloadThenScroll(int row) {
    if (!collectionview) {
        return;
    }
    QPointer<CollectionView> dial = collectionview;
    const CurrentRadioType band = currentModeType;
    collectionview->reloadData([this, dial, row, band] {
        if (dial && dialTables.isValidRow(band, row) && band == currentModeType) {
            scrollToReloadedRow(row);
        }
    });
}

void RadioMainViewControllerBase::reloadThenScrollToCurrentRadio() {
    if (!collectionview) {
        return;
    }
    QPointer<CollectionView> dial = collectionview;
    const CurrentRadioType band = currentModeType;
    collectionview->reloadData([this, dial, band] {
        if (!dial || !currentRadio || band != currentModeType) {
            return;
        }
        const std::optional<int> row = dialTables.rowForFrequency(band, currentRadio->value);
        if (row && dialTables.isValidRow(band, *row)) {
            scrollToReloadedRow(*row);
        }
    });
}

void RadioMainViewControllerBase::scrollToReloadedRow(int row) {
    const IndexPath target{row, 0};
    const std::optional<double> x = collectionview->centringOffsetX(target);
    if (!x) {
        return;
    }
    if (*x == collectionview->contentOffset().x()) {
        reloadedRowToTrack_.reset();
        trackTick(target, true);
        return;
    }
    reloadedRowToTrack_ = target;
    collectionview->scrollToItem(target, true);
}

QFont RadioMainViewControllerBase::pointFont(const QString& name, double points) {
    QFont font = Fonts::named(name, 0);
    font.setPixelSize(static_cast<int>(std::lround(points)));
    return font;
}

void RadioMainViewControllerBase::reloadStationList() {
    arrayRadios_FM = data_.loadStationsFM();
    arrayRadios_AM = data_.loadStationsAM();
    arrayRadios_DAB = data_.loadStationsDAB();
    const QString line(22, QLatin1Char('-'));
    Console::log(QStringLiteral("arrayRadios_FM: %1").arg(arrayRadios_FM.size()));
    Console::log(line);
    Console::log(QStringLiteral("arrayRadios_AM: %1").arg(arrayRadios_AM.size()));
    Console::log(line);
    Console::log(QStringLiteral("arrayRadios_DAB: %1").arg(arrayRadios_DAB.size()));

    if (const RadioObjectPtr remembered = data_.restoreCurrentPlaying()) {
        currentModeType = bandForCode(remembered->radio_type);
        const std::vector<RadioObjectPtr>& list = stationsOfBand();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->radioID == remembered->radioID) {
                currentRadio = list[i];
                selectedIndex = static_cast<int>(i);
                break;
            }
        }
    }
    updateBandSelector();
    if (lineTunerImage) {
        lineTunerImage->animateRotation(0, kNeedleSeconds);
    }
    reloadedRowToTrack_.reset();

    if (currentRadio) {
        const std::optional<int> row =
            dialTables.rowForFrequency(currentModeType, currentRadio->value);
        if (row) {
            reloadThenScroll(*row);
        }
        currentRadioPlaying = currentRadio;
    } else {
        selectedIndex = 0;
        indexPathSelected = IndexPath{0, 0};
        const std::vector<RadioObjectPtr>& list = stationsOfBand();
        if (list.empty()) {
            reportEmptyBand(currentModeType);
        } else if (currentModeType == CurrentRadioType::dab) {
            currentRadio = list.front();
            if (const std::optional<int> row =
                    dialTables.rowForFrequency(currentModeType, currentRadio->value)) {
                reloadThenScroll(*row);
            }
        } else {
            currentRadio = list.front();
            reloadThenScrollToCurrentRadio();
        }
        if (!currentRadio) {
            updateMonitorLabels();
            return;
        }
        currentRadioPlaying = currentRadio;
    }

    if (isFirstOpen) {
        playCurrentRadio();
    } else {
        isFirstOpen = true;
        if (defaults_.boolForKey(kAutoPlayKey)) {
            playCurrentRadio();
        } else {
            updateMonitorLabels();
        }
    }
    updateMonitorLabels();
}

void RadioMainViewControllerBase::reportEmptyBand(CurrentRadioType band) {
    const DialTables::TickText text =
        DialTables::frequencyText(band, band == CurrentRadioType::fm   ? 80.5
                                        : band == CurrentRadioType::am ? 530
                                                                       : 174);
    if (monitor_FrequencyValueLabel) {
        monitor_FrequencyValueLabel->setText(text.frequency);
    }
    if (monitor_TypeRadioValueString) {
        monitor_TypeRadioValueString->setText(text.unit);
    }
    placeFrequencyUnit();
    const QString system = band == CurrentRadioType::fm   ? QStringLiteral("FM")
                           : band == CurrentRadioType::am ? QStringLiteral("AM")
                                                          : QStringLiteral("DAB+");
    auto* alert = new AlertController(
        QStringLiteral("Not Found Radio"),
        QStringLiteral("Cannot tune in to any radio stations. No radio stations found on the %1 "
                       "broadcasting system")
            .arg(system),
        AlertControllerStyle::alert);
    alert->addAction({QStringLiteral("OK"), AlertActionStyle::destructive, nullptr});
    present(alert, true);
}

void RadioMainViewControllerBase::updateMonitorLabels() {
    if (monitor_RadioCountryLabel) {
        monitor_RadioCountryLabel->setText(data_.countryNameForCode(data_.currentCountryCode()));
    }
    if (monitor_RadioNameLabel) {
        monitor_RadioNameLabel->setText(currentRadio ? currentRadio->name : QStringLiteral("..."));
    }
    updateFavoriteButton();
}

// ---- band selector and several stations ----

void RadioMainViewControllerBase::updateBandSelector() {
    if (collectionview) {
        collectionview->reloadData();
    }
    if (bgImage_RadioTypeCircleText) {
        bgImage_RadioTypeCircleText->setImageName(BandTexts::scaleLetteringImage(currentModeType));
    }
    if (bgTypeSegmentImage) {
        bgTypeSegmentImage->setImageName(BandTexts::selectorBackgroundImage(currentModeType));
    }
    const std::pair<Button*, CurrentRadioType> segments[] = {
        {fmTypeSegmentButton, CurrentRadioType::fm},
        {amTypeSegmentButton, CurrentRadioType::am},
        {dabTypeSegmentButton, CurrentRadioType::dab}};
    for (const auto& [button, band] : segments) {
        if (button != nullptr) {
            button->setTitleColor(BandTexts::segmentTitleColor(band == currentModeType));
        }
    }
}

void RadioMainViewControllerBase::updateMoreStationButton() {
    arrayMoreStation.clear();
    if (!currentRadio) {
        if (moreStationButton) {
            moreStationButton->hide();
        }
        return;
    }
    arrayMoreStation =
        BandTexts::stationsSharingFrequency(stationsOfBand(), currentModeType, *currentRadio);
    if (!moreStationButton) {
        return;
    }
    const std::optional<QString> title = BandTexts::moreStationTitle(arrayMoreStation.size());
    if (title) {
        moreStationButton->setTitle(*title);
        moreStationButton->show();
    } else {
        moreStationButton->hide();
    }
}

// ---- dial ----

int RadioMainViewControllerBase::numberOfItems(CollectionView*, int) {
    return dialTables.tickCount(currentModeType);
}

CollectionViewCell* RadioMainViewControllerBase::cellForItem(CollectionView* collectionView,
                                                             const IndexPath& indexPath) {
    CollectionViewCell* cell = collectionView->dequeueReusableCell(kCellIdentifier, indexPath);
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}

QSizeF RadioMainViewControllerBase::sizeForItem(CollectionView* collectionView, const IndexPath&) {
    return QSizeF(10, collectionView->height());
}

void RadioMainViewControllerBase::scrollViewDidScroll(ScrollView* scrollView) {
    if (scrollView == nullptr || scrollView != collectionview.data()) {
        return;
    }
    const double needleX = lineTunerView ? lineTunerView->x() : 0;
    const std::optional<IndexPath> tick = collectionview->indexPathForItemAtPoint(
        QPointF(scrollView->contentOffset().x() + needleX, 0));
    if (!tick) {
        return;
    }
    const bool reloadedRow = reloadedRowToTrack_ == tick;
    if (reloadedRow) {
        reloadedRowToTrack_.reset();
    }
    trackTick(*tick, reloadedRow);
}

void RadioMainViewControllerBase::scrollViewWillBeginDragging(ScrollView* scrollView) {
    if (scrollView != nullptr && scrollView == collectionview.data()) {
        reloadedRowToTrack_.reset();
    }
}

void RadioMainViewControllerBase::trackTick(const IndexPath& tick, bool whole) {
    if (infoDABImage) {
        infoDABImage->hide();
    }
    const DialTables::TickText text = dialTables.tickText(currentModeType, tick.row);
    if (monitor_FrequencyValueLabel && monitor_FrequencyValueLabel->text() != text.frequency) {
        monitor_FrequencyValueLabel->setText(text.frequency);
        placeFrequencyUnit();
    }
    if (monitor_TypeRadioValueString && monitor_TypeRadioValueString->text() != text.unit) {
        monitor_TypeRadioValueString->setText(text.unit);
        placeFrequencyUnit();
    }
    if (indexPathSelected == tick && !whole) {
        return;
    }
    indexPathSelected = tick;
    if (lineTunerImage) {
        lineTunerImage->animateRotation(dialTables.needleAngle(currentModeType, tick.row),
                                        kNeedleSeconds);
    }
    const bool dragging = collectionview && collectionview->isDragging();
    if (dragging) {
        showConnectionStatus(false, QString());
        pauseNoise();
        playerManager_.player().stop();
        showConnectionStatus(false, QString());
        currentRadioPlaying.reset();
        currentRadio.reset();
        if (monitor_RadioNameLabel) {
            monitor_RadioNameLabel->setText(QStringLiteral("..."));
        }
        const std::vector<RadioObjectPtr>& list = stationsOfBand();
        const double tickKey = DialTables::dragKey(
            currentModeType, dialTables.frequencyAt(currentModeType, tick.row).value_or(0));
        for (size_t i = 0; i < list.size(); ++i) {
            if (DialTables::dragKey(currentModeType, list[i]->value) == tickKey) {
                currentRadio = list[i];
                if (monitor_RadioNameLabel) {
                    monitor_RadioNameLabel->setText(currentRadio->name);
                }
                selectedIndex = static_cast<int>(i);
                break;
            }
        }
        data_.hapticTap(currentRadio ? 1.0 : 0.7);
    }
    updateMoreStationButton();
}

void RadioMainViewControllerBase::scrollViewDidEndDragging(ScrollView* scrollView,
                                                           bool willDecelerate) {
    if (scrollView != nullptr && scrollView == collectionview.data() && !willDecelerate) {
        tuneToSelectedFrequency();
    }
}

void RadioMainViewControllerBase::scrollViewDidEndDecelerating(ScrollView* scrollView) {
    if (scrollView != nullptr && scrollView == collectionview.data()) {
        tuneToSelectedFrequency();
    }
}

void RadioMainViewControllerBase::tuneToSelectedFrequency() {
    if (!indexPathSelected || !collectionview) {
        return;
    }
    collectionview->scrollToItem(*indexPathSelected, true);
    Player& player = playerManager_.player();
    if (currentRadioPlaying) {
        if (currentRadio) {
            if (DialTables::restKey(currentModeType, currentRadio->value) ==
                DialTables::restKey(currentModeType, currentRadioPlaying->value)) {
                return;
            }
            currentRadioPlaying = currentRadio;
            playCurrentRadio();
        } else {
            currentRadioPlaying.reset();
            player.setRadioURL(std::nullopt);
        }
        return;
    }
    if (currentRadio) {
        currentRadioPlaying = currentRadio;
        playCurrentRadio();
    } else {
        player.setRadioURL(std::nullopt);
    }
}

// ---- playing and the status line ----

void RadioMainViewControllerBase::playCurrentRadio() {
    updateMonitorLabels();
    Player& player = playerManager_.player();
    if (!currentRadioPlaying) {
        player.setRadioURL(std::nullopt);
        return;
    }
    if (hidesDabMarkWhenStarting() && infoDABImage && infoDABImage->isVisible()) {
        infoDABImage->hide();
    }
    showConnectionStatus(true, kStatusConnecting);
    const RadioObjectPtr station = currentRadioPlaying;
    Console::log(QStringLiteral("New radio: ") + station->name + QStringLiteral(" - ") +
                 station->url);
    data_.saveCurrentPlaying(*station);
    playerManager_.setStation(station);
    if (noisePlayer) {
        noisePlayer->play();
    }
    const QUrl url(station->url, QUrl::StrictMode);
    if (url.isValid() && !url.isRelative() && !url.host().isEmpty()) {
        player.setRadioURL(url);
    } else {
        player.setRadioURL(std::nullopt);
        failConnection();
    }
}

void RadioMainViewControllerBase::failConnection() {
    pauseNoise();
    showConnectionStatus(false, kStatusError);
}

void RadioMainViewControllerBase::configNoiseAudio() {
    const std::optional<QString> path = ResourceBundle::main().pathForResource(
        QStringLiteral("radioScanner_Noise"), QStringLiteral("m4a"));
    if (!path) {
        return;
    }
    QString error;
    std::unique_ptr<AudioPlayer> player =
        AudioPlayer::create(*path, &error, QStringLiteral("Tuning noise"));
    if (!player) {
        Console::log(QStringLiteral("error: ") + error);
        return;
    }
    noisePlayer = std::move(player);
    noisePlayer->setNumberOfLoops(-1);
    noisePlayer->prepareToPlay();
    noisePlayer->setVolume(0.3F);
    Console::log(QStringLiteral("configNoiseAudio--------"));
}

void RadioMainViewControllerBase::pauseNoise() {
    if (noisePlayer && noisePlayer->isPlaying()) {
        noisePlayer->pause();
    }
}

void RadioMainViewControllerBase::showConnectionStatus(bool isLoading, const QString& text) {
    if (indicatorLoading) {
        if (isLoading) {
            if (!indicatorLoading->isAnimating()) {
                indicatorLoading->startAnimating();
            }
            if (indicatorLoading->isHidden()) {
                indicatorLoading->show();
            }
        } else {
            indicatorLoading->stopAnimating();
            if (indicatorLoading->isVisible()) {
                indicatorLoading->hide();
            }
        }
    }
    if (monitor_StatusRadioLabel) {
        monitor_StatusRadioLabel->setText(text);
    }
}

void RadioMainViewControllerBase::updatePlayPauseButton(bool isPlaying) {
    if (playPauseButton) {
        playPauseButton->setImageName(isPlaying
                                          ? QStringLiteral("buttonActionImage_PlayPause_Active")
                                          : QStringLiteral("buttonActionImage_PlayPause"));
    }
    if (bgImagePlayPauseButtonImage) {
        bgImagePlayPauseButtonImage->setImageName(isPlaying ? QStringLiteral("bgPremiumButton")
                                                            : QStringLiteral("bgButton_PlayPause"));
    }
}

void RadioMainViewControllerBase::playPauseTapped() {
    data_.hapticTap(0.5);
    if (!currentRadioPlaying) {
        return;
    }
    Player& player = playerManager_.player();
    if (!player.radioURL()) {
        playCurrentRadio();
    } else {
        player.togglePlayPause();
    }
}

std::optional<std::pair<QString, QString>> RadioMainViewControllerBase::parseDabChannel() const {
    if (!currentRadioPlaying) {
        return std::nullopt;
    }
    static const QRegularExpression pattern(QStringLiteral("\\(\\d+[A-Z]\\)"));
    const QRegularExpressionMatch match = pattern.match(currentRadioPlaying->valueString);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QString text = match.captured(0);
    text.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    QString ensemble;
    QString channel;
    for (const QChar c : text) {
        if (c.isDigit()) {
            ensemble.append(c);
        } else if (c.isLetter()) {
            channel.append(c);
        }
    }
    return std::make_pair(ensemble, channel);
}

void RadioMainViewControllerBase::playerManagerDidChangeState(PlayerManagerState state) {
    if (!onMainThread()) {
        QPointer<RadioMainViewControllerBase> self(this);
        QMetaObject::invokeMethod(this, [self, state] {
            if (self) {
                self->playerManagerDidChangeState(state);
            }
        });
        return;
    }
    Player& player = playerManager_.player();
    switch (state) {
        case PlayerManagerState::urlNotSet:
            pauseNoise();
            showConnectionStatus(false, QString());
            break;
        case PlayerManagerState::readyToPlay:
            pauseNoise();
            showConnectionStatus(true, kStatusConnected);
            handlePlaybackState(player.playbackState());
            break;
        case PlayerManagerState::loading:
            showConnectionStatus(true, kStatusLoading);
            break;
        case PlayerManagerState::loadingFinished:
            pauseNoise();
            handlePlaybackState(player.playbackState());
            showConnectionStatus(false, QString());
            showDabMarkAndLine();
            break;
        case PlayerManagerState::error:
            pauseNoise();
            showConnectionStatus(false, kStatusError);
            player.retryStream();
            break;
    }
}

void RadioMainViewControllerBase::showDabMarkAndLine() {
    if (currentModeType == CurrentRadioType::dab && currentRadioPlaying) {
        if (infoDABImage && infoDABImage->isVisible()) {
            return;
        }
        if (infoDABImage) {
            infoDABImage->show();
        }
        const auto channel = parseDabChannel();
        if (!channel) {
            showDabLine(currentRadioPlaying->valueString);
            return;
        }
        if (!indexPathSelected) {
            return;
        }
        const std::optional<double> tick =
            dialTables.frequencyAt(CurrentRadioType::dab, indexPathSelected->row);
        if (!tick) {
            return;
        }
        showDabLine(QString::asprintf("%.3f", *tick) + QStringLiteral(" MHz (Ensemble ") +
                    channel->first + QStringLiteral(", Channel ") + channel->second +
                    QStringLiteral(")"));
        return;
    }
    if (infoDABImage && infoDABImage->isVisible()) {
        infoDABImage->hide();
    }
}

void RadioMainViewControllerBase::showDabLine(const QString& text) {
    showConnectionStatus(false, text);
}

void RadioMainViewControllerBase::playerManagerDidChangePlayback(PlayerPlaybackState state) {
    if (!onMainThread()) {
        QPointer<RadioMainViewControllerBase> self(this);
        QMetaObject::invokeMethod(this, [self, state] {
            if (self) {
                self->playerManagerDidChangePlayback(state);
            }
        });
        return;
    }
    handlePlaybackState(state);
}

void RadioMainViewControllerBase::handlePlaybackState(PlayerPlaybackState state) {
    switch (state) {
        case PlayerPlaybackState::playing:
            Console::log(QStringLiteral("playing"));
            restoreVolumeAfterSleep();
            break;
        case PlayerPlaybackState::paused:
            Console::log(QStringLiteral("paused"));
            break;
        case PlayerPlaybackState::stopped:
            Console::log(QStringLiteral("stopped"));
            break;
    }
    updatePlayPauseButton(playerManager_.player().isPlaying());
}

void RadioMainViewControllerBase::playerManagerDidUpdateTrack(const std::optional<Track>&) {}

void RadioMainViewControllerBase::playerManagerDidUpdateArtwork(const std::optional<QUrl>&) {}

void RadioMainViewControllerBase::playerManagerDidChangeItem(const std::optional<QUrl>&) {}

}  // namespace vellaro
