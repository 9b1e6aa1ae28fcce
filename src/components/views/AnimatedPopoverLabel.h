#pragma once

#include <QLabel>

namespace vellaro {

// A label for popovers; interface files place it like any label.
class AnimatedPopoverLabel : public QLabel {
    Q_OBJECT
public:
    explicit AnimatedPopoverLabel(QWidget* parent = nullptr);
};

}  // namespace vellaro
