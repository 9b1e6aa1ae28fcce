#include "platform/ui/Application.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QGuiApplication>

namespace vellaro {

Application& Application::shared() {
    static Application application;
    return application;
}

QList<Window*> Application::windows() const {
    QList<Window*> result;
    for (const QPointer<Window>& window : windows_) {
        if (window) {
            result.append(window.data());
        }
    }
    return result;
}

Window* Application::currentKeyWindow() const {
    for (Window* window : windows()) {
        if (window == keyWindow_) {
            return window;
        }
    }
    return nullptr;
}

ViewController* Application::activeRootViewController() const {
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    if (state != Qt::ApplicationActive && state != Qt::ApplicationInactive) {
        return nullptr;
    }
    for (Window* window : windows()) {
        if (window->isVisible()) {
            return window->rootViewController();
        }
    }
    return nullptr;
}

ViewController* Application::topMostViewController(ViewController* controller) {
    if (controller == nullptr) {
        return nullptr;
    }
    if (ViewController* child = controller->topChildViewController()) {
        return topMostViewController(child);
    }
    if (ViewController* presented = controller->presentedViewController()) {
        return topMostViewController(presented);
    }
    return controller;
}

void Application::addWindow(Window* window) {
    windows_.append(window);
}

void Application::removeWindow(Window* window) {
    windows_.removeIf([window](const QPointer<Window>& w) { return w.isNull() || w == window; });
    if (keyWindow_ == window) {
        keyWindow_.clear();
    }
}

void Application::setKeyWindow(Window* window) {
    keyWindow_ = window;
}

}  // namespace vellaro
