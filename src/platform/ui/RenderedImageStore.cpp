#include "platform/ui/RenderedImageStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {

namespace {

constexpr quint32 kMagic = 0x56494d47;  // "VIMG"
constexpr quint32 kVersion = 1;
// The pixels start on a boundary of this many bytes after the header and the key.
constexpr qsizetype kPixelAlignment = 64;
constexpr auto kSuffix = ".img";

struct Header {
    quint32 magic;
    quint32 version;
    quint32 keyBytes;
    qint32 width;
    qint32 height;
    qint32 bytesPerLine;
    qint32 format;
    qint32 reserved;
    double devicePixelRatio;
};

qsizetype pixelOffset(qsizetype keyBytes) {
    const qsizetype end = qsizetype(sizeof(Header)) + keyBytes;
    return (end + kPixelAlignment - 1) / kPixelAlignment * kPixelAlignment;
}

struct Mapping {
    void* address;
    size_t length;
};

void unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

}  // namespace

RenderedImageStore::RenderedImageStore(QString folder) : folder_(std::move(folder)) {}

RenderedImageStore& RenderedImageStore::shared() {
    static RenderedImageStore store(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
        QStringLiteral("/images"));
    return store;
}

QString RenderedImageStore::fileFor(const QByteArray& key) const {
    return folder_ + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()) +
           QLatin1String(kSuffix);
}

QImage RenderedImageStore::find(const QByteArray& key) const {
    if (const auto waiting = waiting_.constFind(key); waiting != waiting_.cend()) {
        return *waiting;
    }
    const int fd = ::open(QFile::encodeName(fileFor(key)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return QImage();
    }
    struct stat info {};
    void* address = MAP_FAILED;
    size_t length = 0;
    if (::fstat(fd, &info) == 0 && info.st_size >= qint64(sizeof(Header))) {
        length = size_t(info.st_size);
        address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (address == MAP_FAILED) {
        return QImage();
    }
    Header header;
    std::memcpy(&header, address, sizeof header);
    const auto* bytes = static_cast<const uchar*>(address);
    const qsizetype offset = pixelOffset(header.keyBytes);
    const bool whole =
        header.magic == kMagic && header.version == kVersion &&
        qsizetype(header.keyBytes) == key.size() && header.width > 0 && header.height > 0 &&
        header.bytesPerLine >= header.width * 4 && header.format > QImage::Format_Invalid &&
        header.format < QImage::NImageFormats &&
        QImage(1, 1, QImage::Format(header.format)).depth() == 32 && header.devicePixelRatio > 0 &&
        qsizetype(length) == offset + qsizetype(header.height) * header.bytesPerLine &&
        std::memcmp(bytes + sizeof(Header), key.constData(), size_t(key.size())) == 0;
    if (!whole) {
        ::munmap(address, length);
        return QImage();
    }
    QImage image(bytes + offset, header.width, header.height, header.bytesPerLine,
                 QImage::Format(header.format), unmap, new Mapping{address, length});
    image.setDevicePixelRatio(header.devicePixelRatio);
    return image;
}

void RenderedImageStore::keepLater(const QByteArray& key, const QImage& image) {
    if (key.isEmpty() || image.isNull() || image.depth() != 32) {
        return;
    }
    waiting_.insert(key, image);
    if (flushScheduled_) {
        return;
    }
    flushScheduled_ = true;
    QTimer::singleShot(delay_, QCoreApplication::instance(), [this] {
        flushScheduled_ = false;
        flush();
    });
}

void RenderedImageStore::flush() {
    const QHash<QByteArray, QImage> waiting = std::exchange(waiting_, {});
    bool wrote = false;
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
        // Held only here: nobody draws it any more.
        if (!it.value().isDetached()) {
            wrote = write(it.key(), it.value()) || wrote;
        }
    }
    if (wrote) {
        trim();
    }
}

bool RenderedImageStore::write(const QByteArray& key, const QImage& image) const {
    if (!QDir().mkpath(folder_)) {
        return false;
    }
    QSaveFile out(fileFor(key));
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    Header header{};
    header.magic = kMagic;
    header.version = kVersion;
    header.keyBytes = quint32(key.size());
    header.width = image.width();
    header.height = image.height();
    header.bytesPerLine = qint32(image.bytesPerLine());
    header.format = qint32(image.format());
    header.devicePixelRatio = image.devicePixelRatio();
    QByteArray head(pixelOffset(key.size()), '\0');
    std::memcpy(head.data(), &header, sizeof header);
    std::memcpy(head.data() + sizeof header, key.constData(), size_t(key.size()));
    bool ok = out.write(head) == head.size();
    const char* bits = reinterpret_cast<const char*>(image.constBits());
    const qint64 pixelBytes = image.sizeInBytes();
    ok = ok && out.write(bits, pixelBytes) == pixelBytes;
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

void RenderedImageStore::trim() const {
    QDir dir(folder_);
    QFileInfoList files = dir.entryInfoList({QStringLiteral("*") + QLatin1String(kSuffix)},
                                            QDir::Files, QDir::Time);  // newest first
    qint64 total = 0;
    for (const QFileInfo& file : files) {
        total += file.size();
        if (total > budget_) {
            QFile::remove(file.absoluteFilePath());
        }
    }
}

}  // namespace vellaro
