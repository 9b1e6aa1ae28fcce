#include "tuner/FormattedString.h"

#include <algorithm>

namespace vellaro {

QString formattedString(double value, int digits, const QLocale& locale) {
    const int places = std::clamp(digits, 0, 16);
    QString text = locale.toString(value, 'f', places);
    if (text.isEmpty()) {
        return QString::asprintf("%.*f", places, value);
    }
    if (places > 0) {
        const QString point = locale.decimalPoint();
        const qsizetype at = text.lastIndexOf(point);
        if (at >= 0) {
            text.replace(at, point.size(), QStringLiteral(","));
        }
    }
    return text;
}

}  // namespace vellaro
