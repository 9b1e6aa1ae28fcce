#pragma once

#include <QColor>
#include <QFont>

#include <optional>

namespace vellaro {

// Attributes merged last into every character a morphing label draws itself; a present entry
// replaces the label's own.
struct ZKTextAttributes {
    std::optional<QColor> foregroundColor;
    std::optional<QFont> font;

    bool operator==(const ZKTextAttributes&) const = default;
};

}  // namespace vellaro
