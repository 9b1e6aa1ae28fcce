#include "components/pickers/PikoraTheme.h"

namespace vellaro {

namespace {
const QColor& sharedWhite() {
    static const QColor white = QColor::fromRgbF(1, 1, 1, 1);
    return white;
}
}  // namespace

PikoraTheme PikoraTheme::custom(const PikoraThemeAttribute& attribute) {
    return PikoraTheme(Kind::custom, attribute);
}

PikoraTheme PikoraTheme::light() {
    return PikoraTheme(Kind::light, PikoraThemeAttribute());
}

PikoraTheme PikoraTheme::dark() {
    return PikoraTheme(Kind::dark, PikoraThemeAttribute());
}

PikoraThemeAttribute PikoraTheme::attribute() const {
    switch (kind_) {
        case Kind::custom:
            return custom_;
        case Kind::light: {
            PikoraThemeAttribute attribute;
            attribute.wheelTextColor = QColor::fromRgbF(0, 0, 0, 1);
            attribute.buttonTextColor = QColor::fromRgbF(0, 0, 0, 1);
            return attribute;
        }
        case Kind::dark:
            break;
    }
    PikoraThemeAttribute attribute;
    attribute.wheelTextColor = sharedWhite();
    attribute.buttonTextColor = sharedWhite();
    return attribute;
}

}  // namespace vellaro
