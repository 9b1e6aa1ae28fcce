#include "app/SceneDelegate.h"

#include "app/LaunchScreenViewController.h"
#include "app/TunerMainScreenLink.h"
#include "catalogue/CoreDataShared.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <QGuiApplication>

namespace vellaro {

namespace {
const QSize kMinimumWindowSize(320, 480);
}

SceneDelegate::SceneDelegate(QObject* parent) : QObject(parent) {
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
                    sceneDidEnterBackground();
                }
            });
}

SceneDelegate::~SceneDelegate() {
    if (window && window->rootViewController() != nullptr) {
        window->setRootViewController(nullptr);
    }
    delete launchScreen_.data();
}

ViewController* SceneDelegate::mainScreenForDevice() {
    return &MainScreens::shared(Device::current().isPad() ? MainScreenKind::tablet
                                                          : MainScreenKind::phone);
}

ViewController* SceneDelegate::initialRootViewController() {
    // The launch screen leads into the device's main screen and then releases itself.
    launchScreen_ = new LaunchScreenViewController(
        [](MainScreenKind kind) -> ViewController* { return &MainScreens::shared(kind); });
    return launchScreen_;
}

void SceneDelegate::sceneWillConnect() {
    window = std::make_unique<Window>();
    window->setWindowTitle(QStringLiteral("Vellaro"));
    // The window opens at the device form's size; on a desktop the user may resize it and
    // the main screen's face follows.
    const QSize size = Screen::main().bounds().size().toSize();
    window->setMinimumSize(size.boundedTo(kMinimumWindowSize));
    window->resize(size);
    window->setRootViewController(initialRootViewController());
    window->makeKeyAndVisible();
}

void SceneDelegate::sceneDidEnterBackground() {
    CoreDataShared::saveContext();
}

}  // namespace vellaro
