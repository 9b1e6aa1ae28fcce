#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vellaro {

class ViewController;

// What an animator of a modal presentation or dismissal is given: the view that holds the
// screens during the transition and the views of the screens that go and come.
class ViewControllerContextTransitioning {
public:
    enum class ViewKey { from, to };

    ViewControllerContextTransitioning(QWidget* container, QWidget* fromView, QWidget* toView,
                                       bool animated, std::function<void(bool)> completion)
        : container_(container),
          from_(fromView),
          to_(toView),
          animated_(animated),
          completion_(std::move(completion)) {}

    QWidget* containerView() const { return container_; }
    QWidget* viewForKey(ViewKey key) const { return key == ViewKey::from ? from_ : to_; }
    bool isAnimated() const { return animated_; }
    // Lays a view over the whole container, as presented screens lie.
    void addToContainer(QWidget* view);
    // The animator calls this once when its animation is over.
    void completeTransition(bool didComplete);

private:
    QPointer<QWidget> container_;
    QPointer<QWidget> from_;
    QPointer<QWidget> to_;
    bool animated_;
    std::function<void(bool)> completion_;
};

// Animates one presentation or dismissal.
class ViewControllerAnimatedTransitioning {
public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(ViewControllerContextTransitioning* context) const = 0;
    virtual void animateTransition(std::shared_ptr<ViewControllerContextTransitioning> context) = 0;
    virtual void animationEnded(bool transitionCompleted) { (void)transitionCompleted; }
};

// Hands out the animators of a screen's own presentation and dismissal.
class ViewControllerTransitioningDelegate {
public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForPresented(
        ViewController* presented, ViewController* presenting, ViewController* source) = 0;
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissed(
        ViewController* dismissed) = 0;
};

}  // namespace vellaro
