#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace vellaro {

// Colours, fonts and the hour form of a wheel picker. A font that cannot be made is none,
// and the label keeps its own.
struct PikoraThemeAttribute {
    PikoraThemeAttribute();

    QColor contentViewBackgroundColor;
    QColor stripColor;
    QColor titleTextColor;
    std::optional<QFont> titleFont;
    std::optional<QFont> wheelFont;
    QColor wheelTextColor;
    std::optional<QFont> buttonFont;
    QColor buttonTextColor;
    bool is24 = false;

    // A font of the application's resources at a size in points (screen points are pixels).
    static std::optional<QFont> fontNamed(const QString& name, double points);
    // The interface's pink accent.
    static QColor systemPink();
};

}  // namespace vellaro
