#include "platform/ui/ImageCache.h"
#include "platform/ui/Images.h"
#include "platform/ui/RenderedImageStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vellaro {
namespace {

QByteArray ring(const char* colour) {
    return QByteArray(
               "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>"
               "<circle cx='100' cy='100' r='80' fill='none' stroke-width='24' stroke='") +
           colour + "'/><rect x='30' y='90' width='140' height='20' fill='" + colour +
           "' opacity='0.5'/></svg>";
}

// What an image view of the canvas shows through the cache, on white.
QImage drawnThrough(ImageCache& cache, const QString& name, const QSize& canvas, qreal ratio) {
    QImage drawn(canvas * ratio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    EXPECT_TRUE(
        cache.draw(painter, name, QRectF(QPointF(10, 5), canvas - QSize(20, 10)), canvas, ratio));
    return drawn;
}

QStringList keptFiles(const RenderedImageStore& store) {
    return QDir(store.folder()).entryList({QStringLiteral("*.img")}, QDir::Files);
}

// A bitmap kept in one run is what the next run draws, pixel for pixel, and it is read from
// its file (a file changed behind the store's back shows its change).
TEST(RenderedImages, TheNextRunDrawsTheKeptBitmap) {
    test::ScopedBundle bundle;
    bundle.write(QStringLiteral("ring.svg"), ring("red"));
    test::TempFolder folder;
    for (const qreal ratio : {1.0, 2.0}) {
        const QSize canvas(180, 150);
        QImage first;
        {
            RenderedImageStore store(folder.path());
            ImageCache cache(&store);
            first = drawnThrough(cache, QStringLiteral("ring"), canvas, ratio);
            store.flush();
        }
        RenderedImageStore nextRun(folder.path());
        ImageCache cache(&nextRun);
        EXPECT_EQ(drawnThrough(cache, QStringLiteral("ring"), canvas, ratio), first) << ratio;
    }
    RenderedImageStore store(folder.path());
    const QStringList files = keptFiles(store);
    ASSERT_EQ(files.size(), 2);

    // Paint the kept pixels of both files green: the next run must show green.
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype pixels = qsizetype(180) * 150 * 4;  // the smaller one's size at least
        for (qsizetype i = bytes.size() - pixels; i < bytes.size(); i += 4) {
            const quint32 green = 0xff00ff00;
            std::memcpy(bytes.data() + i, &green, 4);
        }
        file.seek(0);
        file.write(bytes);
    }
    ImageCache cache(&store);
    EXPECT_EQ(drawnThrough(cache, QStringLiteral("ring"), QSize(180, 150), 1.0).pixelColor(90, 149),
              QColor(Qt::green));
}

// A changed image file, another ratio, tint or size, and a kept file that is not whole are
// rendered afresh, never drawn from a bitmap kept for something else.
TEST(RenderedImages, AnythingChangedIsRenderedAgain) {
    test::TempFolder folder;
    const QSize canvas(180, 150);
    {
        test::ScopedBundle bundle;
        bundle.write(QStringLiteral("ring.svg"), ring("red"));
        RenderedImageStore store(folder.path());
        ImageCache cache(&store);
        drawnThrough(cache, QStringLiteral("ring"), canvas, 1.0);
        store.flush();
        ASSERT_EQ(keptFiles(store).size(), 1);
    }
    test::ScopedBundle bundle;
    bundle.write(QStringLiteral("ring.svg"), ring("tan"));  // same size, other colour
    const auto fresh = [&](qreal ratio, const QColor& tint = QColor()) {
        QImage drawn(canvas * ratio, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        RenderedImageStore empty(folder.filePath(QStringLiteral("empty")));
        ImageCache alone(&empty);
        EXPECT_TRUE(alone.draw(painter, QStringLiteral("ring"),
                               QRectF(QPointF(10, 5), canvas - QSize(20, 10)), canvas, ratio,
                               tint));
        return drawn;
    };
    RenderedImageStore store(folder.path());
    {
        ImageCache cache(&store);
        EXPECT_EQ(drawnThrough(cache, QStringLiteral("ring"), canvas, 1.0), fresh(1.0));
        EXPECT_EQ(drawnThrough(cache, QStringLiteral("ring"), canvas, 1.5), fresh(1.5));
    }
    // A kept file cut short is passed over.
    store.flush();
    for (const QString& name : keptFiles(store)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(file.size() - 4);
    }
    RenderedImageStore nextRun(folder.path());
    ImageCache cache(&nextRun);
    EXPECT_EQ(drawnThrough(cache, QStringLiteral("ring"), canvas, 1.0), fresh(1.0));
    QImage tinted(canvas, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::white);
    {
        QPainter painter(&tinted);
        ASSERT_TRUE(cache.draw(painter, QStringLiteral("ring"),
                               QRectF(QPointF(10, 5), canvas - QSize(20, 10)), canvas, 1.0,
                               QColor(Qt::blue)));
    }
    EXPECT_EQ(tinted, fresh(1.0, QColor(Qt::blue)));
}

// Rows are read as the file's header describes them: a header naming wider pixels than the
// kept 32-bit ones would read past the end of the file.
TEST(RenderedImages, AFileNamingAnotherPixelFormatIsPassedOver) {
    test::TempFolder folder;
    RenderedImageStore store(folder.path());
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    const QImage inUse = image;
    store.keepLater("key", image);
    store.flush();
    ASSERT_FALSE(RenderedImageStore(folder.path()).find("key").isNull());
    const QStringList files = keptFiles(store);
    ASSERT_EQ(files.size(), 1);
    QFile file(folder.filePath(files.front()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // magic, version, key length, width, height, bytes per line, then the format
    ASSERT_TRUE(file.seek(6 * sizeof(qint32)));
    const qint32 wide = QImage::Format_RGBA64;
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(&wide), sizeof wide), qint64(sizeof wide));
    file.close();
    EXPECT_TRUE(RenderedImageStore(folder.path()).find("key").isNull());
}

// Only what is still shown when the store writes is written: sizes passed on the way are not,
// and neither are small bitmaps nor vector images with text (their look depends on the fonts).
TEST(RenderedImages, OnlyBitmapsStillShownAreWritten) {
    test::ScopedBundle bundle;
    bundle.write(QStringLiteral("ring.svg"), ring("red"));
    bundle.write(QStringLiteral("label.svg"),
                 "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>"
                 "<text x='10' y='100' font-size='40'>FM</text></svg>");
    test::TempFolder folder;
    RenderedImageStore store(folder.path());
    {
        ImageCache passing(&store);
        ImageCache shown(&store);
        for (const QSize size : {QSize(300, 200), QSize(310, 205), QSize(320, 210)}) {
            drawnThrough(shown, QStringLiteral("ring"), size, 1.0);
        }
        drawnThrough(passing, QStringLiteral("ring"), QSize(400, 400), 1.0);
        passing.clear();
        drawnThrough(shown, QStringLiteral("label"), QSize(400, 400), 1.0);
        ImageCache small(&store);
        drawnThrough(small, QStringLiteral("ring"), QSize(100, 100), 1.0);
        ImageCache last(&store);
        drawnThrough(last, QStringLiteral("ring"), QSize(320, 210), 2.0);
        store.flush();
        EXPECT_EQ(keptFiles(store).size(), 1);  // the last one
    }
    // Past its budget the folder keeps the newest files.
    store.setBudget(2 * 320 * 210 * 4);
    std::vector<ImageCache> caches(3, ImageCache(&store));
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(20);
        drawnThrough(caches[i], QStringLiteral("ring"), QSize(300, 200 + i), 1.0);
        store.flush();
    }
    QList<qint64> sizes;
    for (const QFileInfo& file : QDir(folder.path()).entryInfoList({QStringLiteral("*.img")})) {
        sizes.append(file.size());
    }
    std::sort(sizes.begin(), sizes.end());
    // One more row each: the files of heights 201 and 202 are left.
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[1] - sizes[0], 300 * 4);
    EXPECT_LT(sizes[1], 203 * 300 * 4);
    EXPECT_GE(sizes[1], 202 * 300 * 4);
}

}  // namespace
}  // namespace vellaro
