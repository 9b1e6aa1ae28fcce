#include "platform/fonts/Fonts.h"

#include <cmath>

namespace vellaro {

QString Fonts::familyFor(const QString& name) {
    if (name.startsWith(QLatin1String("Dosis"))) {
        return QStringLiteral("Dosis");
    }
    if (name.startsWith(QLatin1String("Digital Display"))) {
        return QStringLiteral("DSEG7 Classic");
    }
    return name;
}

QFont Fonts::named(const QString& name, double pointSize) {
    QFont font(familyFor(name));
    if (name.endsWith(QLatin1String("-Bold"))) {
        font.setWeight(QFont::Bold);
    } else if (name.endsWith(QLatin1String("-SemiBold"))) {
        font.setWeight(QFont::DemiBold);
    } else if (name.endsWith(QLatin1String("-Medium"))) {
        font.setWeight(QFont::Medium);
    }
    if (pointSize > 0) {
        font.setPointSizeF(pointSize);
    }
    return font;
}

QFont Fonts::screenPoints(const QString& name, double points) {
    QFont font = named(name, 0);
    font.setPixelSize(static_cast<int>(std::lround(points)));
    return font;
}

}  // namespace vellaro
