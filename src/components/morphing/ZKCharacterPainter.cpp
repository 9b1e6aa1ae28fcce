#include "components/morphing/ZKCharacterPainter.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vellaro {

namespace {

// Cloned sizes kept per font; a morph passes through whole pixel sizes up to the font's own.
constexpr qsizetype kMaxSizes = 256;
// Beyond this a position no longer fits the text engine's 26.6 fixed point.
constexpr qreal kMaxCoordinate = 1 << 20;

// The text engine keeps a start position in 1/64 pixels, cut towards zero.
qreal fixedPoint(qreal value) {
    return static_cast<qreal>(static_cast<int>(value * 64.0)) / 64.0;
}

}  // namespace

void ZKCharacterPainter::setFont(const QFont& font) {
    if (hasFont_ && font == font_) {
        return;
    }
    font_ = font;
    hasFont_ = true;
    plain_ = fontIsPlain();
    rawFont_ = QRawFont();
    glyphs_.clear();
    sized_.clear();
}

bool ZKCharacterPainter::fontIsPlain() const {
    // Decorations, spacing and case changes are the text layout's doing.
    return !font_.underline() && !font_.overline() && !font_.strikeOut() &&
           font_.letterSpacing() == 0 && font_.wordSpacing() == 0 &&
           font_.capitalization() == QFont::MixedCase &&
           (font_.stretch() == QFont::AnyStretch || font_.stretch() == QFont::Unstretched);
}

int ZKCharacterPainter::pixelSizeFor(qreal pointSize, int dpi) {
    return qRound(std::floor(((pointSize * dpi) / 72) * 100 + 0.5) / 100);
}

int ZKCharacterPainter::pixelSize(qreal pointSize, int dpi) const {
    if (pointSize > 0) {
        return pixelSizeFor(pointSize, dpi);
    }
    return font_.pixelSize() > 0 ? font_.pixelSize() : pixelSizeFor(font_.pointSizeF(), dpi);
}

quint32 ZKCharacterPainter::glyphFor(const QString& character) {
    const auto found = glyphs_.constFind(character);
    if (found != glyphs_.constEnd()) {
        return found.value();
    }
    // Shaped once: a character the font maps to one glyph of its own, unmoved, is that glyph
    // at every size. Fallback fonts, clusters of several glyphs and right-to-left runs are not.
    quint32 glyph = kNoGlyph;
    QTextLayout layout(character, font_);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = line.isValid() ? line.glyphRuns() : QList<QGlyphRun>();
    if (runs.size() == 1) {
        const QGlyphRun& run = runs.front();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (indexes.size() == 1 && positions.size() == 1 && !run.isRightToLeft() &&
            run.rawFont() == rawFont_ && positions.front() == QPointF(0, rawFont_.ascent())) {
            glyph = indexes.front();
        }
    }
    glyphs_.insert(character, glyph);
    return glyph;
}

const QRawFont& ZKCharacterPainter::rawFontAt(int pixelSize) {
    const auto found = sized_.constFind(pixelSize);
    if (found != sized_.constEnd()) {
        return found.value();
    }
    if (sized_.size() >= kMaxSizes) {
        sized_.clear();
    }
    QRawFont sized = rawFont_;
    sized.setPixelSize(pixelSize);
    return sized_.insert(pixelSize, sized).value();
}

bool ZKCharacterPainter::draw(QPainter& painter, qreal pointSize, const QPaintDevice* metricsDevice,
                              const QPointF& topLeft, const QString& character) {
    const QPaintDevice* device = painter.device();
    if (!plain_ || device == nullptr || metricsDevice == nullptr ||
        painter.pen().style() == Qt::NoPen || !(std::abs(topLeft.x()) < kMaxCoordinate) ||
        !(std::abs(topLeft.y()) < kMaxCoordinate)) {
        return false;
    }
    // The ascent is measured at the metrics device's resolution and the glyph drawn at the
    // painter's; one raw font serves both only when they agree.
    const int size = pixelSize(pointSize, device->logicalDpiY());
    if (size <= 0 || size != pixelSize(pointSize, metricsDevice->logicalDpiY())) {
        return false;
    }
    if (!rawFont_.isValid()) {
        rawFont_ = QRawFont::fromFont(font_);
        if (!rawFont_.isValid()) {
            plain_ = false;
            return false;
        }
    }
    const quint32 glyph = glyphFor(character);
    if (glyph == kNoGlyph) {
        return false;
    }
    const QRawFont& sized = rawFontAt(size);
    if (!sized.isValid() || sized.pixelSize() != size) {
        return false;
    }
    QGlyphRun run;
    run.setRawFont(sized);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    painter.drawGlyphRun(QPointF(fixedPoint(topLeft.x()), topLeft.y() + sized.ascent()), run);
    return true;
}

}  // namespace vellaro
