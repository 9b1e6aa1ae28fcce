#include "components/pickers/TimeMeridian.h"

namespace vellaro {

QString toString(TimeMeridian meridian) {
    return meridian == TimeMeridian::am ? QStringLiteral("AM") : QStringLiteral("PM");
}

}  // namespace vellaro
