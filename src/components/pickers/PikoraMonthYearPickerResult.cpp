#include "components/pickers/PikoraMonthYearPickerResult.h"

namespace vellaro {

QString PikoraMonthYearPickerResult::description() const {
    return toString(month) + QLatin1Char(' ') + QString::number(year);
}

}  // namespace vellaro
