#include "playback/LockScreenArtwork.h"

#include "platform/bundle/ResourceBundle.h"
#include "platform/fonts/Fonts.h"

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

QImage LockScreenArtwork::background() {
    if (const auto path =
            ResourceBundle::main().pathForResource(QStringLiteral("lockScreenBGImage"), "png")) {
        // Decoded once per file; QImage copies share the pixels.
        static QMutex mutex;
        static QString cachedPath;
        static QImage cached;
        QMutexLocker lock(&mutex);
        if (cachedPath != *path) {
            cached = QImage(*path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            cachedPath = *path;
        }
        if (!cached.isNull()) {
            return cached;
        }
    }
    QImage plain(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    plain.fill(QColor(24, 17, 13));
    return plain;
}

QImage LockScreenArtwork::draw(const QString& frequencyText, qint64 radioType) {
    const QImage backgroundImage = background();
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return backgroundImage;
    }
    image.fill(Qt::transparent);
    const Layout l = layout(frequencyText, radioType);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(QPointF(0, 0), backgroundImage);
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
