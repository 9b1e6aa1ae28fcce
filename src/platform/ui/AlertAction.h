#pragma once

#include <QString>

#include <functional>

namespace vellaro {

enum class AlertActionStyle { defaultStyle, cancel, destructive };

// One button of an alert or action sheet; its handler runs after the alert has gone.
struct AlertAction {
    QString title;
    AlertActionStyle style = AlertActionStyle::defaultStyle;
    std::function<void()> handler;
};

}  // namespace vellaro
