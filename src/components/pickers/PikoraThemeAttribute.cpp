#include "components/pickers/PikoraThemeAttribute.h"

#include "platform/fonts/Fonts.h"

#include <QFontDatabase>

#include <cmath>

namespace vellaro {

PikoraThemeAttribute::PikoraThemeAttribute()
    : contentViewBackgroundColor(QColor::fromRgbF(1, 0, 0, 1)),
      stripColor(QColor::fromRgbF(1, 1, 1, 1)),
      titleTextColor(Qt::white),
      titleFont(fontNamed(QStringLiteral("Dosis-Bold"), 20)),
      wheelFont(fontNamed(QStringLiteral("Dosis-Bold"), 5)),
      wheelTextColor(Qt::red),
      buttonFont(fontNamed(QStringLiteral("Dosis-Bold"), 5)),
      buttonTextColor(systemPink()) {}

std::optional<QFont> PikoraThemeAttribute::fontNamed(const QString& name, double points) {
    if (!QFontDatabase::hasFamily(Fonts::familyFor(name))) {
        return std::nullopt;
    }
    QFont font = Fonts::named(name, 0);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
    return font;
}

QColor PikoraThemeAttribute::systemPink() {
    return QColor(255, 45, 85);
}

}  // namespace vellaro
