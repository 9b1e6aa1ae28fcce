#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <chrono>

namespace vellaro {

// Rendered images kept on disk between runs, so that an image drawn again at the same size
// is mapped from its file instead of being rendered (vector images) or decoded (bitmaps).
// A key names everything the pixels depend on; a file is found by a hash of its key and
// holds the key itself, so a different key never reads it. Images are written once they have
// stayed in use for a while (sizes passed while a window is resized are never written), and
// the oldest files go when the folder grows past its budget.
class RenderedImageStore {
public:
    explicit RenderedImageStore(QString folder);
    RenderedImageStore(const RenderedImageStore&) = delete;
    RenderedImageStore& operator=(const RenderedImageStore&) = delete;

    // The program's store: "images" in its cache folder.
    static RenderedImageStore& shared();

    // The image kept under the key, read-only and mapped from its file; null when there is
    // none or its file is not whole.
    QImage find(const QByteArray& key) const;
    // Writes the image under the key after the delay if it is still in use then (some other
    // copy of it is still held); an image dropped before is not written.
    void keepLater(const QByteArray& key, const QImage& image);
    // Writes the waiting images that are still in use and forgets the others.
    void flush();

    void setDelay(std::chrono::milliseconds delay) { delay_ = delay; }
    void setBudget(qint64 bytes) { budget_ = bytes; }
    QString folder() const { return folder_; }

private:
    QString fileFor(const QByteArray& key) const;
    bool write(const QByteArray& key, const QImage& image) const;
    void trim() const;

    QString folder_;
    std::chrono::milliseconds delay_{2000};
    qint64 budget_ = 64 * 1024 * 1024;
    QHash<QByteArray, QImage> waiting_;
    bool flushScheduled_ = false;
};

}  // namespace vellaro
