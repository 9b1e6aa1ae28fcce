#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vellaro {

class ViewController;

// The program's window. Its root screen's view fills it; presented screens lie over it.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    ViewController* rootViewController() const;
    // Puts a screen in as the root (the window does not take ownership). The old root's
    // view leaves the window.
    void setRootViewController(ViewController* controller);
    // Swaps the root with view animations switched off, then makes the window key and
    // visible; the animation setting is restored afterwards.
    void replaceRootViewController(ViewController* controller);

    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // Fades from the window's current look to what changes makes, over the duration.
    void transitionCrossDissolve(double seconds, const std::function<void()>& changes);

    // Lays a view over the whole window (presented screens, alerts, overlays).
    void addOverlay(QWidget* view);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<ViewController> root_;
};

}  // namespace vellaro
