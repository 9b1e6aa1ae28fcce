#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace vellaro {

// The platform's symbol images by their names ("envelope", "star.fill"), drawn from the
// desktop's freedesktop icon theme and tinted in one colour; a null pixmap when the theme has
// none of the icons the name stands for.
class SymbolImages {
public:
    static QPixmap pixmap(const QString& symbolName, const QSize& size, const QColor& tint);
    // The freedesktop icon names tried for a symbol, best first.
    static QStringList iconNames(const QString& symbolName);
};

}  // namespace vellaro
