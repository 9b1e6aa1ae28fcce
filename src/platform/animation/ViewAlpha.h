#pragma once

class QWidget;

namespace vellaro {

// A view's alpha: the opacity of the widget with everything inside it, 0 to 1.
class ViewAlpha {
public:
    static double alpha(const QWidget* view);
    static void setAlpha(QWidget* view, double alpha);
};

}  // namespace vellaro
