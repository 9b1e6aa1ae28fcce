#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vellaro {

class ViewControllerTransitioningDelegate;
class Window;

enum class ModalPresentationStyle {
    fullScreen,          // covers the window; the screen below stops showing
    overCurrentContext,  // covers the window; the screen below stays visible through it
    custom,  // as overCurrentContext, moved in and out by the transitioning delegate's animators
};

// A screen: owns a view, loaded on first use by loadView() (subclasses set up the view from
// the Qt Designer file named after their class), and told when it loads, appears and goes.
// A screen can present another one modally over itself.
class ViewController : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The view, loaded (and viewDidLoad called) on first access.
    QWidget* view();
    bool isViewLoaded() const { return !view_.isNull(); }
    void loadViewIfNeeded() { view(); }

    // The window the view is in (through its presenter or as a root), or none.
    Window* window() const;

    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }

    // Presents another screen over this one, inside the same window. A screen without a
    // QObject parent becomes owned by its presenter and is released when dismissed.
    void present(ViewController* controller, bool animated, Completion completion = {});
    // Dismisses the screen this one presents or, without one, this screen itself.
    void dismiss(bool animated, Completion completion = {});

    // Animators for this screen's own presentation and dismissal (not owned); without one, or
    // for an unanimated change, the screen comes and goes as its presentation style says.
    ViewControllerTransitioningDelegate* transitioningDelegate() const {
        return transitioningDelegate_;
    }
    void setTransitioningDelegate(ViewControllerTransitioningDelegate* delegate) {
        transitioningDelegate_ = delegate;
    }

    // Screens whose views lie inside this one's view: they hear of its appearances. The
    // parent adds the child's view itself, then calls didMoveToParentViewController.
    void addChildViewController(ViewController* child);
    void removeFromParentViewController();
    QList<ViewController*> childViewControllers() const;
    ViewController* parentViewController() const { return parent_; }
    virtual void didMoveToParentViewController(ViewController* parent) { Q_UNUSED(parent); }

    ViewController* presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }
    bool isBeingPresented() const { return !presenting_.isNull(); }

    // Container screens give the child that is on top of them (none by default).
    virtual ViewController* topChildViewController() const { return nullptr; }

    // Called by the window machinery; not for screens to call.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool appearing, bool animated);
    void attachToWindow(Window* window);

protected:
    // Makes the view. The default is an empty widget.
    virtual QWidget* loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    // How a presented view comes in (slides up by default) and goes.
    virtual bool presentsByFading() const { return false; }

private:
    void finishDismiss(bool animated, const Completion& completion);
    bool runsCustomTransition(bool animated) const;

    QPointer<QWidget> view_;
    QPointer<Window> window_;
    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
    QPointer<ViewController> parent_;
    QList<QPointer<ViewController>> children_;
    ViewControllerTransitioningDelegate* transitioningDelegate_ = nullptr;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::fullScreen;
    bool ownedByPresenter_ = false;
    bool appeared_ = false;
};

}  // namespace vellaro
