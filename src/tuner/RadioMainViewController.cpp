#include "tuner/RadioMainViewController.h"

#include "catalogue/DataShared.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/fonts/Fonts.h"
#include "platform/log/Console.h"
#include "platform/ui/Screen.h"
#include "playback/PlayerManager.h"
#include "ui_RadioMainViewController.h"

namespace vellaro {

namespace {
constexpr double kDialWidthMargin = 100;  // the dial strip is the screen width less this
}

RadioMainViewController::RadioMainViewController(DataShared& data, PlayerManager& playerManager,
                                                 UserDefaults& defaults, QObject* parent)
    : RadioMainViewControllerBase(data, playerManager, defaults, parent) {}

RadioMainViewController::~RadioMainViewController() = default;

RadioMainViewController& RadioMainViewController::shared() {
    static RadioMainViewController* screen = new RadioMainViewController(
        DataShared::shared(), PlayerManager::shared(), UserDefaults::standard());
    return *screen;
}

QWidget* RadioMainViewController::loadView() {
    auto* view = new QWidget;
    ui_ = std::make_unique<Ui::RadioMainViewController>();
    ui_->setupUi(view);
    bindSharedOutlets(*ui_);
    leadingTuneViewConstraint.emplace([this](double leading) { layoutTuneView(leading); },
                                      ui_->tuneView->x());

    // Faces and colours of the texts.
    ui_->brandLabel->setFont(pointFont(QStringLiteral("Dosis-Bold"), 15));
    monitor_RadioCountryLabel->setFont(pointFont(QStringLiteral("Dosis-SemiBold"), 15));
    monitor_RadioNameLabel->setFont(pointFont(QStringLiteral("Dosis-Bold"), 22));
    monitor_RadioNameLabel->setTextColor(QColor(255, 179, 71));
    monitor_TypeRadioValueString->setFont(pointFont(QStringLiteral("Dosis-Bold"), 20));
    monitor_StatusRadioLabel->setFont(pointFont(QStringLiteral("Dosis-Medium"), 14));
    monitor_SleepLabel->setFont(pointFont(QStringLiteral("Dosis-Medium"), 13));
    monitor_AlarmLabel->setFont(pointFont(QStringLiteral("Dosis-Medium"), 13));
    monitor_FrequencyValueLabel->setTextColor(QColor(255, 179, 71));
    monitor_FrequencyValueLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    moreStationButton->setFont(pointFont(QStringLiteral("Dosis-Bold"), 12));
    moreStationButton->setTitleColor(QColor(255, 179, 71));
    for (Button* segment :
         {fmTypeSegmentButton.data(), amTypeSegmentButton.data(), dabTypeSegmentButton.data()}) {
        segment->setFont(pointFont(QStringLiteral("Dosis-Bold"), 17));
    }
    for (QLabel* caption : {sleepUnderButton_Label.data(), alarmUnderButton_Label.data(),
                            favoriteUnderButton_Label.data()}) {
        caption->setFont(pointFont(QStringLiteral("Dosis-Bold"), 12));
    }
    ui_->connectingToCountry_CountryNameLabel->setFont(pointFont(QStringLiteral("Dosis-Bold"), 22));
    ui_->dialShadeImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    lineTunerView->setAttribute(Qt::WA_TransparentForMouseEvents);
    connectControls();
    return view;
}

double RadioMainViewController::leadingInsetForScreen(double w, double h) {
    if (w <= 320) {
        return 50;
    }
    if (w <= 375) {
        return h >= 700 ? 20 : 35;
    }
    if (w == 414) {
        return h >= 750 ? 20 : 35;
    }
    return 20;
}

void RadioMainViewController::applyScreenSizeLayout() {
    if (monitor_FrequencyValueLabel) {
        monitor_FrequencyValueLabel->setFont(
            pointFont(QStringLiteral("Digital Display Regular"), screenWidth() <= 350 ? 35 : 55));
    }
    if (leadingTuneViewConstraint) {
        leadingTuneViewConstraint->setConstant(
            leadingInsetForScreen(screenWidth(), screenHeight()));
    }
}

void RadioMainViewController::layoutTuneView(double leading) {
    QWidget* tune = ui_->tuneView;
    const int width = static_cast<int>(screenWidth() - 2 * leading);
    tune->setGeometry(static_cast<int>(leading), tune->y(), width, tune->height());
    ui_->dialWindowImage->setGeometry(0, 0, width, tune->height());
    // The strip that holds the dial and its needle is the screen width less 100 points,
    // centred; the needle stands in its middle.
    const int strip = static_cast<int>(screenWidth() - kDialWidthMargin);
    QWidget* stripView = ui_->dialStripView;
    stripView->setGeometry((width - strip) / 2, stripView->y(), strip, stripView->height());
    collectionview->setGeometry(0, 0, strip, stripView->height());
    ui_->dialShadeImage->setGeometry(0, 0, strip, stripView->height());
    lineTunerView->setGeometry(strip / 2 - 1, 0, 2, stripView->height());
}

double RadioMainViewController::dialSideInset() const {
    return (screenWidth() - kDialWidthMargin) / 2;
}

void RadioMainViewController::logCountryCount() {
    Console::log(QStringLiteral("country: %1").arg(data().arrayCountryCode.size()));
}

}  // namespace vellaro
