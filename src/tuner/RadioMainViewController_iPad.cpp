#include "tuner/RadioMainViewController_iPad.h"

#include "catalogue/DataShared.h"
#include "components/morphing/ZKMorphingLabel.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/Console.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MarqueeLabel.h"
#include "platform/ui/ScaledFace.h"
#include "platform/ui/Screen.h"
#include "playback/PlayerManager.h"
#include "ui_RadioMainViewController_iPad.h"

#include <QLabel>

namespace vellaro {

namespace {
constexpr double kMiniMonitorMaxWidth = 750;
}  // namespace

RadioMainViewController_iPad::RadioMainViewController_iPad(DataShared& data,
                                                           PlayerManager& playerManager,
                                                           UserDefaults& defaults, QObject* parent)
    : RadioMainViewControllerBase(data, playerManager, defaults, parent) {}

RadioMainViewController_iPad::~RadioMainViewController_iPad() = default;

RadioMainViewController_iPad& RadioMainViewController_iPad::shared() {
    static RadioMainViewController_iPad* screen = new RadioMainViewController_iPad(
        DataShared::shared(), PlayerManager::shared(), UserDefaults::standard());
    return *screen;
}

QString RadioMainViewController_iPad::monitorImageForWidth(double width) {
    return width <= kMiniMonitorMaxWidth ? QStringLiteral("monitorImage_iPadMini.png")
                                         : QStringLiteral("monitorImage_iPad.png");
}

QWidget* RadioMainViewController_iPad::loadView() {
    auto* view = new QWidget;
    ui_ = std::make_unique<Ui::RadioMainViewController_iPad>();
    ui_->setupUi(view);
    bindSharedOutlets(*ui_);
    sleepIconImageView = ui_->sleepIconImageView;
    favoriteIconImageView = ui_->favoriteIconImageView;
    alarmIconImageView = ui_->alarmIconImageView;
    playPauseIconImageView = ui_->playPauseIconImageView;
    monitorImageView = ui_->monitorImageView;

    // Faces and colours of the texts; the frequency display keeps the face set here.
    ui_->brandLabel->setFont(pointFont(QStringLiteral("Dosis-Bold"), 17));
    monitor_RadioCountryLabel->setFont(pointFont(QStringLiteral("Dosis-SemiBold"), 18));
    monitor_RadioNameLabel->setFont(pointFont(QStringLiteral("Dosis-Bold"), 28));
    monitor_RadioNameLabel->setTextColor(QColor(255, 179, 71));
    monitor_TypeRadioValueString->setFont(pointFont(QStringLiteral("Dosis-Bold"), 26));
    monitor_StatusRadioLabel->setFont(pointFont(QStringLiteral("Dosis-Medium"), 17));
    monitor_SleepLabel->setFont(pointFont(QStringLiteral("Dosis-Medium"), 15));
    monitor_AlarmLabel->setFont(pointFont(QStringLiteral("Dosis-Medium"), 15));
    monitor_FrequencyValueLabel->setFont(pointFont(QStringLiteral("Digital Display Regular"), 80));
    monitor_FrequencyValueLabel->setTextColor(QColor(255, 179, 71));
    monitor_FrequencyValueLabel->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    moreStationButton->setFont(pointFont(QStringLiteral("Dosis-Bold"), 14));
    moreStationButton->setTitleColor(QColor(255, 179, 71));
    for (Button* segment :
         {fmTypeSegmentButton.data(), amTypeSegmentButton.data(), dabTypeSegmentButton.data()}) {
        segment->setFont(pointFont(QStringLiteral("Dosis-Bold"), 18));
    }
    for (QLabel* caption : {sleepUnderButton_Label.data(), alarmUnderButton_Label.data(),
                            favoriteUnderButton_Label.data()}) {
        caption->setFont(pointFont(QStringLiteral("Dosis-Bold"), 13));
    }
    connectingToCountry_CountryNameLabel->setFont(pointFont(QStringLiteral("Dosis-Bold"), 26));
    // The icons and the dial's shade let touches through to what lies under them.
    for (QWidget* passive :
         {static_cast<QWidget*>(ui_->dialShadeImage), lineTunerView.data(),
          static_cast<QWidget*>(sleepIconImageView), static_cast<QWidget*>(alarmIconImageView),
          static_cast<QWidget*>(favoriteIconImageView),
          static_cast<QWidget*>(playPauseIconImageView)}) {
        passive->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    makeFace(view, QSizeF(view->size()));
    // Held upright, the face spreads its rows over the window's height: the brand, the
    // monitor, the band selector, the dial and the controls with their captions.
    face()->setSpreadRows({{0, 50}, {44, 344}, {350, 404}, {408, 524}, {530, 740}});
    face()->setPlacedByOwner(lineTunerView);
    connectControls();
    return view;
}

void RadioMainViewController_iPad::prepareForLoad() {
    Console::log(QStringLiteral("========== viewDidLoad ===== RadioMainViewController_iPad"));
    if (monitorImageView) {
        monitorImageView->setImageName(monitorImageForWidth(Screen::main().bounds().width()));
    }
}

void RadioMainViewController_iPad::connectDialInCode() {
    if (collectionview) {
        collectionview->setDelegate(this);
        collectionview->setDataSource(this);
    }
}

void RadioMainViewController_iPad::layoutDial() {
    // The needle stays a hairline in the middle of the scaled strip.
    if (collectionview && lineTunerView) {
        lineTunerView->setGeometry(collectionview->width() / 2 - 1, 0, 2,
                                   collectionview->height());
    }
}

void RadioMainViewController_iPad::updatePlayPauseButton(bool isPlaying) {
    if (playPauseIconImageView) {
        playPauseIconImageView->setImageName(
            isPlaying ? QStringLiteral("buttonActionImage_PlayPause_Active")
                      : QStringLiteral("buttonActionImage_PlayPause"));
    }
    if (bgImagePlayPauseButtonImage) {
        bgImagePlayPauseButtonImage->setImageName(isPlaying ? QStringLiteral("bgPremiumButton")
                                                            : QStringLiteral("bgButton_PlayPause"));
    }
}

void RadioMainViewController_iPad::showDabLine(const QString& text) {
    if (monitor_StatusRadioLabel) {
        monitor_StatusRadioLabel->setText(text);
    }
}

void RadioMainViewController_iPad::applyFavoriteTint(const QColor& tint) {
    if (favoriteIconImageView) {
        favoriteIconImageView->setTintColor(tint);
    }
}

void RadioMainViewController_iPad::nextRadioTapped() {
    Console::log(QStringLiteral("arrayRadios_FM: %1").arg(arrayRadios_FM.size()));
    RadioMainViewControllerBase::nextRadioTapped();
}

void RadioMainViewController_iPad::setSleepAlarmButtonImages(const QString& sleepImage,
                                                             const QString& alarmImage) {
    if (sleepIconImageView) {
        sleepIconImageView->setImageName(sleepImage);
    }
    if (alarmIconImageView) {
        alarmIconImageView->setImageName(alarmImage);
    }
}

}  // namespace vellaro
