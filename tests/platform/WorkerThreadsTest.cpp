#include "platform/ui/WorkerThreads.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace vellaro {
namespace {

// Painting on the main thread hands pieces of large drawings to Qt's pool; a job of the
// program's own that runs for seconds must not sit in front of them.
TEST(WorkerThreads, PaintingGoesOnWhileALongJobRuns) {
    WorkerThreads::limitPaintingHelpers();
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    constexpr int kJobMs = 6000;
    WorkerThreads::jobs().start([&] {
        started = true;
        QElapsedTimer held;
        held.start();
        while (!release && held.elapsed() < kJobMs) {
            QThread::msleep(1);
        }
    });
    ASSERT_EVENTUALLY(started.load());

    QImage canvas(800, 800, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QImage picture(600, 600, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(20, 40, 200));
    QElapsedTimer painting;
    painting.start();
    {
        QPainter painter(&canvas);
        painter.drawImage(QPointF(100, 100), picture);
        painter.fillRect(canvas.rect(), QColor(0, 0, 0, 128));
    }
    const qint64 paintMs = painting.elapsed();
    release = true;
    WorkerThreads::jobs().waitForDone();

    EXPECT_LT(paintMs, kJobMs / 2);
    EXPECT_EQ(canvas.pixelColor(400, 400), QColor(10, 20, 100));
    EXPECT_EQ(canvas.pixelColor(50, 50), QColor(127, 127, 127));
}

}  // namespace
}  // namespace vellaro
