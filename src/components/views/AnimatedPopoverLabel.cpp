#include "components/views/AnimatedPopoverLabel.h"

namespace vellaro {

AnimatedPopoverLabel::AnimatedPopoverLabel(QWidget* parent) : QLabel(parent) {}

}  // namespace vellaro
