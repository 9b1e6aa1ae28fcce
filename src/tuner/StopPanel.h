#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vellaro {

class Button;

// Fills an empty panel of the main screen with a question and two buttons, stop (red) on the
// left and cancel on the right. Does nothing when the panel already holds its stop button.
class StopPanel {
public:
    struct Texts {
        QString question;
        QString questionName;  // object names, for finding the pieces again
        QString stopName;
        QString cancelName;
    };

    static void build(QWidget* panel, const Texts& texts, const std::function<void()>& onStop,
                      const std::function<void()>& onCancel);
};

}  // namespace vellaro
