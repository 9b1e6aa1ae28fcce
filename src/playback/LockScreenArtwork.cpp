#include "playback/LockScreenArtwork.h"

#include "platform/bundle/ResourceBundle.h"
#include "platform/fonts/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMutex>
#include <QPainter>

namespace vellaro {

namespace {

constexpr QPointF kFrequencyCentre(512, 645);
constexpr QPointF kUnitCentre(512, 730);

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
    plain.fill(QColor(24, 17, 13));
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
    const Layout l = layout(frequencyText, radioType);
    QPainter painter(&image);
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
    painter.end();
    return image;
}

}  // namespace vellaro
