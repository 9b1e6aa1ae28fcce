#include "platform/animation/AnimationOwner.h"

#include <QCoreApplication>

namespace vellaro {

AnimationOwner::AnimationOwner(std::shared_ptr<void> animation, QObject* anchor)
    : QObject(anchor != nullptr ? anchor : QCoreApplication::instance()),
      animation_(std::move(animation)) {}

}  // namespace vellaro
