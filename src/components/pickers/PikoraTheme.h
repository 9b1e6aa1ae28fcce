#pragma once

#include "components/pickers/PikoraThemeAttribute.h"

namespace vellaro {

// A picker's theme: one of the two built-in variants or a custom set of attributes.
class PikoraTheme {
public:
    enum class Kind { custom, light, dark };

    static PikoraTheme custom(const PikoraThemeAttribute& attribute);
    static PikoraTheme light();
    static PikoraTheme dark();

    Kind kind() const { return kind_; }
    // The full attribute record of the theme.
    PikoraThemeAttribute attribute() const;

private:
    PikoraTheme(Kind kind, PikoraThemeAttribute attribute)
        : kind_(kind), custom_(std::move(attribute)) {}

    Kind kind_;
    PikoraThemeAttribute custom_;
};

}  // namespace vellaro
