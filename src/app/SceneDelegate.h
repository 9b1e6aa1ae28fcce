#pragma once

#include "platform/ui/Window.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace vellaro {

class ViewController;

// Makes the program's one window when the interface starts, with the first screen as its
// root, and saves the stored records when the program goes to the background.
class SceneDelegate : public QObject {
    Q_OBJECT
public:
    explicit SceneDelegate(QObject* parent = nullptr);
    ~SceneDelegate() override;

    std::unique_ptr<Window> window;

    // The scene connects: a window of the screen's size, its root, key and visible.
    void sceneWillConnect();
    void sceneDidEnterBackground();
    void sceneDidDisconnect() {}
    void sceneDidBecomeActive() {}
    void sceneWillResignActive() {}
    void sceneWillEnterForeground() {}

    // The shared main screen of the device's kind.
    static ViewController* mainScreenForDevice();

private:
    ViewController* initialRootViewController();

    // The launch screen releases itself once it has handed over; one still showing when the
    // scene goes is deleted with it.
    QPointer<ViewController> launchScreen_;
};

}  // namespace vellaro
