#include "playback/LockScreenArtwork.h"

#include "platform/bundle/ResourceBundle.h"
#include "platform/fonts/Fonts.h"
#include "platform/png/PngRowReader.h"
#include "platform/png/PngRowWriter.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace vellaro {

namespace {

constexpr QPointF kFrequencyCentre(512, 645);
constexpr QPointF kUnitCentre(512, 730);
// Qt's PNG writer at quality 80 uses zlib's level (100 - 80) * 9 / 91 = 1.
constexpr int kPngQuality = 80;
constexpr int kPngCompressionLevel = 1;
const QColor kPlainBackground(24, 17, 13);

QRectF measuredRect(const QFont& font, const QString& text, QPointF centre) {
    const QFontMetricsF metrics(font);
    const QSizeF size =
        metrics.boundingRect(QRectF(0, 0, 4096, 4096), Qt::AlignCenter, text).size();
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                  size.height());
}

}  // namespace

QFont LockScreenArtwork::fontOrSystem(const QString& name, int pixelSize) {
    QFont font = QFontDatabase::families().contains(Fonts::familyFor(name))
                     ? Fonts::named(name, 0)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    return font;
}

LockScreenArtwork::Layout LockScreenArtwork::layout(const QString& frequencyText,
                                                    qint64 radioType) {
    Layout layout;
    layout.frequencyText = frequencyText;
    layout.frequencyFont =
        fontOrSystem(QStringLiteral("Digital Display Regular"), radioType == 2 ? 120 : 75);
    layout.frequencyRect = measuredRect(layout.frequencyFont, frequencyText, kFrequencyCentre);
    layout.unitText = radioType == 1 ? QStringLiteral("kHz") : QStringLiteral("MHz");
    layout.unitFont = fontOrSystem(QStringLiteral("Dosis-Medium"), 50);
    layout.unitRect = measuredRect(layout.unitFont, layout.unitText, kUnitCentre);
    return layout;
}

QByteArray LockScreenArtwork::backgroundFile() {
    const auto path =
        ResourceBundle::main().pathForResource(QStringLiteral("lockScreenBGImage"), "png");
    if (!path) {
        return QByteArray();
    }
    // Read once per file: the encoded bytes are a fiftieth of the pixels they decode to.
    static QMutex mutex;
    static QString cachedPath;
    static QByteArray cached;
    QMutexLocker lock(&mutex);
    if (cachedPath != *path) {
        QFile file(*path);
        cached = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        cachedPath = *path;
    }
    return cached;
}

QImage LockScreenArtwork::background() {
    QImage image = QImage::fromData(backgroundFile(), "PNG");
    if (!image.isNull()) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return image;
    }
    QImage plain(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    plain.fill(kPlainBackground);
    return plain;
}

QImage LockScreenArtwork::draw(const QString& frequencyText, qint64 radioType) {
    // The texts go straight onto a freshly decoded background: one image's pixels at a time.
    QImage image = background();
    if (image.isNull()) {
        return image;
    }
    if (image.size() != QSize(kSide, kSide)) {
        QImage canvas(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        if (canvas.isNull()) {
            return image;
        }
        canvas.fill(Qt::transparent);
        QPainter(&canvas).drawImage(QPointF(0, 0), image);
        image = canvas;
    }
    QPainter painter(&image);
    paintTexts(painter, layout(frequencyText, radioType));
    painter.end();
    return image;
}

void LockScreenArtwork::paintTexts(QPainter& painter, const Layout& l) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    painter.setFont(l.frequencyFont);
    painter.drawText(l.frequencyRect, Qt::AlignCenter, l.frequencyText);
    QColor unitColour(Qt::white);
    unitColour.setAlphaF(0.7);
    painter.setPen(unitColour);
    painter.setFont(l.unitFont);
    painter.drawText(l.unitRect, Qt::AlignCenter, l.unitText);
}

bool LockScreenArtwork::writePng(const QString& frequencyText, qint64 radioType,
                                 QIODevice& device) {
    const QByteArray file = backgroundFile();
    std::unique_ptr<PngRowReader> reader;
    if (!file.isEmpty()) {
        reader = std::make_unique<PngRowReader>(file);
        if (!reader->open() || reader->size() != QSize(kSide, kSide)) {
            // A kind of PNG the rows are not read from, or none that decodes: as draw() has it.
            QImageWriter writer(&device, "png");
            writer.setQuality(kPngQuality);
            return writer.write(draw(frequencyText, radioType));
        }
    }
    QImage band(kSide, kBandRows, QImage::Format_ARGB32);
    if (band.isNull()) {
        return false;
    }
    const bool withAlpha = reader && reader->hasAlpha();
    PngRowWriter writer(device, QSize(kSide, kSide), withAlpha, kPngCompressionLevel);
    if (!writer.writeHeader()) {
        return false;
    }
    const Layout l = layout(frequencyText, radioType);
    // Glyphs may reach a little beyond the measured rects.
    const QRectF textArea =
        l.frequencyRect.united(l.unitRect)
            .adjusted(0, -l.frequencyFont.pixelSize(), 0, l.frequencyFont.pixelSize());
    for (int top = 0; top < kSide; top += kBandRows) {
        const int rows = std::min(kBandRows, kSide - top);
        // Each band goes through the same formats as draw()'s whole picture.
        if (reader) {
            for (int y = 0; y < rows; ++y) {
                if (!reader->readRow(band.scanLine(y))) {
                    return false;
                }
            }
            band.convertTo(QImage::Format_ARGB32_Premultiplied);
        } else {
            band.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            band.fill(kPlainBackground);
        }
        if (textArea.bottom() >= top && textArea.top() < top + rows) {
            QPainter painter(&band);
            painter.translate(0, -top);
            paintTexts(painter, l);
        }
        band.convertTo(QImage::Format_ARGB32);
        for (int y = 0; y < rows; ++y) {
            if (!writer.writeRow(band.constScanLine(y))) {
                return false;
            }
        }
    }
    return writer.finish();
}

}  // namespace vellaro
