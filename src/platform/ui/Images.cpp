#include "platform/ui/Images.h"

#include "platform/bundle/ResourceBundle.h"

#include <QColor>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace vellaro {

namespace {

// Bitmaps above this many bytes decoded are read from their file when drawn instead of being
// kept: views keep their own copy at the size they show.
constexpr qint64 kLargestKeptBitmapBytes = 1024 * 1024;

struct Entry {
    std::shared_ptr<QSvgRenderer> svg;
    QPixmap bitmap;
    QString largeBitmapPath;
    QSizeF largeBitmapSize;
    bool valid() const {
        return (svg && svg->isValid()) || !bitmap.isNull() || !largeBitmapPath.isEmpty();
    }
};

// The ratio a "name@2x.png" file is drawn at, as the image reader gives it.
qreal fileNameRatio(const QString& path) {
    const QString base = QFileInfo(path).completeBaseName();
    const qsizetype at = base.lastIndexOf(QLatin1Char('@'));
    if (at < 0 || !base.endsWith(QLatin1Char('x'))) {
        return 1.0;
    }
    bool ok = false;
    const int ratio = base.mid(at + 1, base.size() - at - 2).toInt(&ok);
    return ok && ratio > 0 ? ratio : 1.0;
}

// A large bitmap read for drawing at a pixel size: when that is smaller than the file, the
// reader scales while it reads, a few rows at a time, so the whole image is never decoded.
QImage readLargeBitmap(const QString& path, const QSize& devicePixels) {
    QImageReader reader(path);
    const QSize natural = reader.size();
    if (!devicePixels.isEmpty() && natural.isValid() && devicePixels.width() < natural.width() &&
        devicePixels.height() < natural.height()) {
        reader.setScaledSize(devicePixels);
    }
    return reader.read();
}

std::optional<QString> pathFor(const QString& name) {
    ResourceBundle& bundle = ResourceBundle::main();
    const QFileInfo info(name);
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("svg") ||
        suffix == QLatin1String("jpg")) {
        return bundle.pathForResource(info.completeBaseName(), info.suffix());
    }
    for (const QString& type : {QStringLiteral("svg"), QStringLiteral("png")}) {
        if (auto path = bundle.pathForResource(name, type)) {
            return path;
        }
    }
    return std::nullopt;
}

const Entry& entryFor(const QString& name) {
    static QHash<QString, Entry> cache;
    const QString key = ResourceBundle::main().root() + QLatin1Char('|') + name;
    auto it = cache.find(key);
    if (it != cache.end()) {
        return *it;
    }
    Entry entry;
    if (const auto path = pathFor(name)) {
        if (path->endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
            entry.svg = std::make_shared<QSvgRenderer>(*path);
        } else {
            // The header tells the size: a large bitmap is not decoded here at all.
            const QSize pixels = QImageReader(*path).size();
            if (pixels.isValid() &&
                qint64(pixels.width()) * pixels.height() * 4 > kLargestKeptBitmapBytes) {
                entry.largeBitmapPath = *path;
                entry.largeBitmapSize = QSizeF(pixels) / fileNameRatio(*path);
            } else {
                entry.bitmap = QPixmap::fromImage(QImage(*path));
            }
        }
    }
    return *cache.insert(key, entry);
}

}  // namespace

bool Images::exists(const QString& name) {
    return !name.isEmpty() && entryFor(name).valid();
}

QSizeF Images::naturalSize(const QString& name) {
    const Entry& entry = entryFor(name);
    if (entry.svg && entry.svg->isValid()) {
        return entry.svg->defaultSize();
    }
    if (!entry.largeBitmapPath.isEmpty()) {
        return entry.largeBitmapSize;
    }
    return entry.bitmap.isNull() ? QSizeF() : QSizeF(entry.bitmap.deviceIndependentSize());
}

bool Images::draw(QPainter& painter, const QString& name, const QRectF& target) {
    if (name.isEmpty()) {
        return false;
    }
    const Entry& entry = entryFor(name);
    if (entry.svg && entry.svg->isValid()) {
        entry.svg->render(&painter, target);
        return true;
    }
    if (!entry.bitmap.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, entry.bitmap, QRectF(entry.bitmap.rect()));
        painter.restore();
        return true;
    }
    if (!entry.largeBitmapPath.isEmpty()) {
        const qreal ratio =
            painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
        const QSize devicePixels =
            painter.transform().type() <= QTransform::TxScale
                ? (painter.transform().mapRect(target).size() * ratio).toSize()
                : QSize();
        const QImage image = readLargeBitmap(entry.largeBitmapPath, devicePixels);
        if (image.isNull()) {
            return false;
        }
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image, QRectF(image.rect()));
        painter.restore();
        return true;
    }
    return false;
}

bool Images::drawTinted(QPainter& painter, const QString& name, const QRectF& target,
                        const QColor& tint) {
    const QRectF device = painter.transform().mapRect(target);
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size = (device.size() * ratio).toSize().expandedTo(QSize(1, 1));
    QImage shape(size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter inner(&shape);
        inner.setRenderHint(QPainter::Antialiasing);
        inner.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!draw(inner, name, QRectF(QPointF(0, 0), QSizeF(size)))) {
            return false;
        }
        inner.setCompositionMode(QPainter::CompositionMode_SourceIn);
        inner.fillRect(shape.rect(), tint);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, shape);
    painter.restore();
    return true;
}

QByteArray Images::contentKey(const QString& name) {
    static QHash<QString, QByteArray> keys;
    const QString key = ResourceBundle::main().root() + QLatin1Char('|') + name;
    if (const auto it = keys.constFind(key); it != keys.cend()) {
        return *it;
    }
    QByteArray hash;
    if (const auto path = pathFor(name)) {
        QFile file(*path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            const bool vector = path->endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
            if (!bytes.isEmpty() && !(vector && bytes.contains("<text"))) {
                hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
            }
        }
    }
    keys.insert(key, hash);
    return hash;
}

QPixmap Images::pixmap(const QString& name, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!draw(painter, name, QRectF(QPointF(0, 0), QSizeF(size)))) {
        return QPixmap();
    }
    return pixmap;
}

}  // namespace vellaro
