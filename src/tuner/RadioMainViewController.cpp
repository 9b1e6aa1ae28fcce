#include "tuner/RadioMainViewController.h"

#include "catalogue/DataShared.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/fonts/Fonts.h"
#include "platform/log/Console.h"
#include "platform/ui/ScaledFace.h"
#include "platform/ui/Screen.h"
#include "playback/PlayerManager.h"
#include "ui_RadioMainViewController.h"

namespace vellaro {

namespace {
constexpr double kDialWidthMargin = 100;  // the dial strip is the face's width less this
constexpr double kSmallDigitsMaxWidth = 350;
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
    monitor_FrequencyValueLabel->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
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
    makeFace(view, QSizeF(view->size()));
    for (QWidget* placed :
         {static_cast<QWidget*>(ui_->tuneView), static_cast<QWidget*>(ui_->dialWindowImage),
          static_cast<QWidget*>(ui_->dialStripView), static_cast<QWidget*>(collectionview),
          static_cast<QWidget*>(ui_->dialShadeImage), lineTunerView.data()}) {
        face()->setPlacedByOwner(placed);
    }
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
    applySizeRules(screenWidth(), screenHeight());
}

void RadioMainViewController::layoutDial() {
    applySizeRules(view()->width(), view()->height());
}

void RadioMainViewController::applySizeRules(double width, double height) {
    if (monitor_FrequencyValueLabel) {
        face()->setDesignFont(monitor_FrequencyValueLabel,
                              pointFont(QStringLiteral("Digital Display Regular"),
                                        width <= kSmallDigitsMaxWidth ? 35 : 55));
    }
    if (leadingTuneViewConstraint) {
        leadingTuneViewConstraint->setConstant(leadingInsetForScreen(width, height));
    }
}

void RadioMainViewController::layoutTuneView(double leading) {
    // The dial area's inset and the strip's margin are points of the face, which the window
    // may show smaller or larger; the strip is the face's width less the margin, centred, with
    // the needle in its middle.
    const double scale = face()->scale();
    const QRectF faceRect = face()->faceRect();
    QWidget* tune = ui_->tuneView;
    const QRectF design = face()->designRect(tune);
    const QRect tuneRect = ScaledFace::pixelRect(
        QRectF(faceRect.left() + leading * scale, faceRect.top() + design.y() * scale,
               faceRect.width() - 2 * leading * scale, design.height() * scale));
    tune->setGeometry(tuneRect);
    ui_->dialWindowImage->setGeometry(0, 0, tuneRect.width(), tuneRect.height());
    const QRectF stripDesign = face()->designRect(ui_->dialStripView);
    const double strip = faceRect.width() - kDialWidthMargin * scale;
    const QRect stripRect = ScaledFace::pixelRect(QRectF((tuneRect.width() - strip) / 2,
                                                         stripDesign.y() * scale, strip,
                                                         stripDesign.height() * scale));
    ui_->dialStripView->setGeometry(stripRect);
    collectionview->setGeometry(0, 0, stripRect.width(), stripRect.height());
    ui_->dialShadeImage->setGeometry(0, 0, stripRect.width(), stripRect.height());
    lineTunerView->setGeometry(stripRect.width() / 2 - 1, 0, 2, stripRect.height());
}

void RadioMainViewController::logCountryCount() {
    Console::log(QStringLiteral("country: %1").arg(data().arrayCountryCode.size()));
}

}  // namespace vellaro
