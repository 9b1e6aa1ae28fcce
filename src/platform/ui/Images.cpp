#include "platform/ui/Images.h"

#include "platform/bundle/ResourceBundle.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace vellaro {

namespace {

// Bitmaps above this many bytes decoded are read from their file when drawn instead of being
// kept: views keep their own copy at the size they show.
constexpr qsizetype kLargestKeptBitmapBytes = 1024 * 1024;

struct Entry {
    std::shared_ptr<QSvgRenderer> svg;
    QPixmap bitmap;
    QString largeBitmapPath;
    QSizeF largeBitmapSize;
    bool valid() const {
        return (svg && svg->isValid()) || !bitmap.isNull() || !largeBitmapPath.isEmpty();
    }
};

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
            // The file's header tells the size; a large bitmap is decoded only when drawn.
            QImageReader reader(*path);
            const QSize pixels = reader.size();
            const qsizetype bytes = qsizetype(pixels.width()) * pixels.height() *
                                    QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() / 8;
            if (bytes > kLargestKeptBitmapBytes) {
                entry.largeBitmapPath = *path;
                entry.largeBitmapSize = pixels;
            } else {
                entry.bitmap = QPixmap::fromImage(reader.read());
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
        const QImage image(entry.largeBitmapPath);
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
