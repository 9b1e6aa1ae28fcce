#include "app/SceneDelegate.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "tuner/RadioMainViewController.h"

#include <QGuiApplication>

namespace vellaro {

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
}

ViewController* SceneDelegate::mainScreenForDevice() {
    return &RadioMainViewController::shared();
}

ViewController* SceneDelegate::initialRootViewController() {
    // The device's main screen is the first root until a launch screen leads into it.
    return mainScreenForDevice();
}

void SceneDelegate::sceneWillConnect() {
    window = std::make_unique<Window>();
    window->setWindowTitle(QStringLiteral("Vellaro"));
    const QSize size = Screen::main().bounds().size().toSize();
    window->setFixedSize(size);
    window->setRootViewController(initialRootViewController());
    window->makeKeyAndVisible();
}

void SceneDelegate::sceneDidEnterBackground() {
    // The stored records are saved here once the store exists.
}

}  // namespace vellaro
