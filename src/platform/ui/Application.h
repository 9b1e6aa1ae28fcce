#pragma once

#include <QList>
#include <QPointer>

#include "platform/ui/Window.h"

namespace vellaro {

class ViewController;
class Window;

// The program's windows and the helpers that find the screen on top.
class Application {
public:
    static Application& shared();

    QList<Window*> windows() const;
    // The first window that is key, or none.
    Window* currentKeyWindow() const;
    // The root screen of the first window while the program is in the foreground (a shown
    // window counts as foreground even without focus), else none.
    ViewController* activeRootViewController() const;
    // The screen shown on top of the given one: containers give their top child, presented
    // screens the one they present; none stays none.
    static ViewController* topMostViewController(ViewController* controller);

    // Window bookkeeping.
    void addWindow(Window* window);
    void removeWindow(Window* window);
    void setKeyWindow(Window* window);
    Window* keyWindow() const { return keyWindow_; }

private:
    QList<QPointer<Window>> windows_;
    QPointer<Window> keyWindow_;
};

}  // namespace vellaro
