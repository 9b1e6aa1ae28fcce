/*
 * Formats a limbo as one line of debugging text, with every number in its shortest round-trip
 * decimal form.
 */
#include "components/morphing/ZKCharacterLimbo.h"

#include <QLocale>

namespace vellaro {

namespace {

// Shortest decimal form of a double, always with a fraction ("12.0").
QString number(double value) {
    // Whole values gain ".0", so 12 prints "12.0"; exponent forms such as "1e+20", infinities and
    // NaN stay as they are.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
        !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan"))) {
        text += QStringLiteral(".0");
    }
    return text;
}

}  // namespace

QString ZKCharacterLimbo::debugDescription() const {
    return QStringLiteral("Character: '") + character + QStringLiteral("'drawIn (") +
           number(rect.x()) + QStringLiteral(", ") + number(rect.y()) + QStringLiteral(", ") +
           number(rect.width()) + QStringLiteral("x") + number(rect.height()) +
           QStringLiteral(" with alpha ") + number(alpha) + QStringLiteral(" and ") + number(size) +
           QStringLiteral("pt font.");
}

}  // namespace vellaro
