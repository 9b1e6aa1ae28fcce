#pragma once

#include "platform/toast/ToastStyle.h"

#include <QString>

class QWidget;

namespace vellaro {

enum class ToastPosition { top, center, bottom };

// Short messages over a view that fade in, stay for a while and fade out.
class Toast {
public:
    static constexpr double kDefaultDuration = 3.0;

    static void show(QWidget* view, const QString& message, const ToastStyle& style,
                     double seconds = kDefaultDuration,
                     ToastPosition position = ToastPosition::bottom);
    // Removes every toast shown over the view at once.
    static void hideAll(QWidget* view);
    // The messages shown over the view right now, oldest first.
    static QStringList messages(QWidget* view);
};

}  // namespace vellaro
