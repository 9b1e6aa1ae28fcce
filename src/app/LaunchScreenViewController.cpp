#include "app/LaunchScreenViewController.h"

#include "components/morphing/ZKMorphingLabel.h"
#include "platform/animation/EntranceAnimation.h"
#include "platform/animation/SpinAnimation.h"
#include "platform/animation/ViewAlpha.h"
#include "platform/fonts/Fonts.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "ui_LaunchScreenViewController.h"

#include <QPalette>

#include <algorithm>
#include <numbers>

namespace vellaro {

namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;  // 6.283185307179586
constexpr auto kTitlesAfterSpin = std::chrono::milliseconds(1000);
constexpr auto kSwapAfterTitles = std::chrono::milliseconds(800);
constexpr double kCrossDissolveSeconds = 0.1;

}  // namespace

LaunchScreenViewController::LaunchScreenViewController(MainScreenProvider mainScreens, Clock& clock,
                                                       QObject* parent)
    : ViewController(parent), mainScreens_(std::move(mainScreens)), clock_(clock) {}

LaunchScreenViewController::~LaunchScreenViewController() = default;

QWidget* LaunchScreenViewController::loadView() {
    auto* view = new QWidget;
    ui_ = std::make_unique<Ui::LaunchScreenViewController>();
    ui_->setupUi(view);
    launchScreenImage_1 = ui_->launchScreenImage_1;
    launchScreenImage_2 = ui_->launchScreenImage_2;
    launchScreenImage_3 = ui_->launchScreenImage_3;
    appNameLabel = ui_->appNameLabel;
    appDetailNameLabel = ui_->appDetailNameLabel;

    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor(27, 18, 12));
    view->setPalette(palette);
    view->setAutoFillBackground(true);
    appNameLabel->setFont(Fonts::screenPoints(QStringLiteral("Dosis-Bold"), 46));
    appNameLabel->setTextColor(QColor(241, 231, 207));
    appNameLabel->setTextAlignment(Qt::AlignCenter);
    appDetailNameLabel->setTextAlignment(Qt::AlignCenter);
    appDetailNameLabel->setFont(Fonts::screenPoints(QStringLiteral("Dosis-Medium"), 18));
    appDetailNameLabel->setTextColor(QColor(255, 179, 71));
    return view;
}

void LaunchScreenViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    startAnimation();
}

void LaunchScreenViewController::startAnimation() {
    ++runningSequences_;
    ViewAlpha::setAlpha(launchScreenImage_2, 0);
    ViewAlpha::setAlpha(launchScreenImage_3, 0);
    appNameLabel->setText(QString());
    appDetailNameLabel->setText(QString());
    appNameLabel->setMorphingEffect(ZKMorphingEffect::fall);
    appDetailNameLabel->setMorphingEffect(ZKMorphingEffect::fall);

    EntranceAnimation::Parameters zoom;
    zoom.zoomScale = 0.2;
    zoom.interval = 0.05;
    zoom.duration = 0.5;
    QPointer<LaunchScreenViewController> self(this);
    EntranceAnimation::animate(
        {launchScreenImage_1.data()}, zoom,
        [self] {
            if (self) {
                self->zoomInRings();
            }
        },
        clock_);
}

void LaunchScreenViewController::zoomInRings() {
    EntranceAnimation::Parameters zoom;
    zoom.zoomScale = 0.9;
    zoom.interval = 0.05;
    zoom.duration = 0.3;
    QPointer<LaunchScreenViewController> self(this);
    EntranceAnimation::animate(
        {launchScreenImage_2.data(), launchScreenImage_3.data()}, zoom,
        [self] {
            if (self) {
                self->spinRings();
            }
        },
        clock_);
}

void LaunchScreenViewController::spinRings() {
    SpinAnimation::Parameters spin;
    spin.fromRadians = 0;
    spin.toRadians = kFullTurn;
    spin.duration = 1.0;
    SpinAnimation::spin(launchScreenImage_2, spin, clock_);
    spin.beginDelay = 0.23;
    SpinAnimation::spin(launchScreenImage_3, spin, clock_);
    steps_.push_back(clock_.singleShot(kTitlesAfterSpin, [this] { showTitles(); }));
}

void LaunchScreenViewController::showTitles() {
    appNameLabel->setText(appName());
    appDetailNameLabel->setText(appDetailName());
    steps_.push_back(clock_.singleShot(kSwapAfterTitles, [this] { changeRootToMain(); }));
}

void LaunchScreenViewController::changeRootToMain() {
    changeRootTimer.reset();
    runningSequences_ = std::max(0, runningSequences_ - 1);
    const MainScreenKind kind = Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad
                                    ? MainScreenKind::tablet
                                    : MainScreenKind::phone;
    ViewController* mainScreen = mainScreens_ ? mainScreens_(kind) : nullptr;
    Window* window = Application::shared().currentKeyWindow();
    if (window == nullptr || mainScreen == nullptr) {
        return;
    }
    window->transitionCrossDissolve(kCrossDissolveSeconds, [window, mainScreen] {
        window->replaceRootViewController(mainScreen);
    });
    // A launch screen nobody owns goes once it has handed over for the last time.
    if (runningSequences_ == 0 && parent() == nullptr && window->rootViewController() != this) {
        deleteLater();
    }
}

void LaunchScreenViewController::startOverTapped() {
    startAnimation();
}

}  // namespace vellaro
