#include "platform/ui/WorkerThreads.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace vellaro {

void WorkerThreads::limitPaintingHelpers() {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

QThreadPool& WorkerThreads::jobs() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
    }
    return *pool;
}

}  // namespace vellaro
