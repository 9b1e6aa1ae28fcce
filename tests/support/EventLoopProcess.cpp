#include "support/EventLoopProcess.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace vellaro::test {

QString runServingEvents(const QString& program, const QStringList& arguments) {
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    loop.exec();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace vellaro::test
