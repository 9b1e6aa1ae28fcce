#pragma once

#include <QObject>

#include <memory>

namespace vellaro {

// Keeps a running animation alive as a child of the view it moves (or of the application
// when it has no view): a view that goes away takes its unfinished animation and the
// animation's timers with it, and an application that quits frees the animations still
// running. The animation's own timers refer to it weakly, so it never owns itself.
class AnimationOwner final : public QObject {
public:
    AnimationOwner(std::shared_ptr<void> animation, QObject* anchor);

private:
    std::shared_ptr<void> animation_;
};

}  // namespace vellaro
