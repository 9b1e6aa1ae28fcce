#pragma once

#include <QString>

namespace vellaro {

enum class TimeMeridian { am, pm };

// "AM" or "PM".
QString toString(TimeMeridian meridian);

}  // namespace vellaro
