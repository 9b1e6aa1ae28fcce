#include "support/HeldPaintingPool.h"

#include "platform/ui/WorkerThreads.h"

#include <QElapsedTimer>
#include <QThread>

namespace vellaro::test {

HeldPaintingPool::HeldPaintingPool() {
    WorkerThreads::limitPaintingHelpers();
    QThreadPool::globalInstance()->start([this] {
        started_ = true;
        QElapsedTimer held;
        held.start();
        while (!release_ && held.elapsed() < kHoldMs) {
            QThread::msleep(1);
        }
    });
    while (!started_) {
        QThread::msleep(1);
    }
}

HeldPaintingPool::~HeldPaintingPool() {
    release_ = true;
    QThreadPool::globalInstance()->waitForDone();
}

}  // namespace vellaro::test
