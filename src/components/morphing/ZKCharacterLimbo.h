#pragma once

#include <QRectF>
#include <QString>

namespace vellaro {

// One character's picture in one frame of a morph.
struct ZKCharacterLimbo {
    QString character;
    QRectF rect;
    qreal alpha = 1;
    qreal size = 0;
    qreal drawingProgress = 0;  // for an effect's own drawing; 0 when it draws nothing

    QString debugDescription() const;
};

}  // namespace vellaro
