#include "components/pickers/PikoraTimePickerResult.h"

namespace vellaro {

QString PikoraTimePickerResult::description() const {
    QString text = QString::number(hour) + QLatin1Char(':') + QString::number(minute);
    if (!is24) {
        text += QLatin1Char(' ') + toString(meridian);
    }
    return text;
}

}  // namespace vellaro
