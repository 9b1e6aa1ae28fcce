#pragma once

#include <QLocale>
#include <QString>

namespace vellaro {

// A frequency as text: exactly `digits` fraction digits after a "," and the locale's grouping
// of thousands ("80,5" on FM).
QString formattedString(double value, int digits, const QLocale& locale = QLocale());

}  // namespace vellaro
