#pragma once

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QString>

class QPainter;
class QPaintDevice;
class QPointF;

namespace vellaro {

// Draws single characters of one font at many sizes the way
//     painter.setFont(font at that size);
//     painter.drawText(topLeft + (0, ascent measured on metricsDevice), character);
// paints them, without asking the font database for a font per size or shaping the character
// each time: the font file's glyph is drawn from a raw font resized from the label's own.
// Characters and fonts it cannot draw exactly so are refused, for the caller to draw as above.
class ZKCharacterPainter {
public:
    // The font at its own size; a different one drops everything made for the previous one.
    void setFont(const QFont& font);

    // pointSize is the point size the caller's font would have; 0 or less means the font
    // unchanged. False when nothing was drawn because this character, size or painter needs
    // the text layout's own drawing.
    bool draw(QPainter& painter, qreal pointSize, const QPaintDevice* metricsDevice,
              const QPointF& topLeft, const QString& character);

    // The pixel size the font database gives a font of this point size on a device of this
    // resolution (it rounds to whole pixels).
    static int pixelSizeFor(qreal pointSize, int dpi);

private:
    static constexpr quint32 kNoGlyph = 0;

    bool fontIsPlain() const;
    quint32 glyphFor(const QString& character);
    int pixelSize(qreal pointSize, int dpi) const;
    const QRawFont& rawFontAt(int pixelSize);

    QFont font_;
    bool hasFont_ = false;
    bool plain_ = false;
    QRawFont rawFont_;
    QHash<QString, quint32> glyphs_;  // kNoGlyph: drawn by the caller
    QHash<int, QRawFont> sized_;
};

}  // namespace vellaro
