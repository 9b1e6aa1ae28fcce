#pragma once

#include <QFont>
#include <QString>

namespace vellaro {

// Fonts by the names the screens use ("Dosis-Bold", "Dosis-Medium", "Dosis-SemiBold",
// "Digital Display Regular"), mapped onto the installed families. A size of 0 or less
// keeps the family's default size.
class Fonts {
public:
    static QFont named(const QString& name, double pointSize);
    // The font at a size in the screens' points (one point is one logical pixel).
    static QFont screenPoints(const QString& name, double points);
    static QString familyFor(const QString& name);
};

}  // namespace vellaro
