#pragma once

#include <QColor>
#include <QString>

#include <functional>

namespace vellaro {

enum class AlertActionStyle { defaultStyle, cancel, destructive };

// One button of an alert or action sheet; its handler runs after the alert has gone.
struct AlertAction {
    QString title;
    AlertActionStyle style = AlertActionStyle::defaultStyle;
    std::function<void()> handler;
    // An image of the resource bundle drawn beside the title in its own colours; none when
    // empty or missing.
    QString imageName = {};
    // The title's colour in place of the style's.
    QColor titleColor = {};
};

}  // namespace vellaro
