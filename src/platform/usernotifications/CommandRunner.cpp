#include "platform/usernotifications/CommandRunner.h"

#include <QProcess>

namespace vellaro {

CommandRunner::Result ProcessCommandRunner::run(const QString& program,
                                                const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs_)) {
        return {-1, process.errorString()};
    }
    if (!process.waitForFinished(timeoutMs_)) {
        process.kill();
        process.waitForFinished(1000);
        return {-1, QStringLiteral("timed out")};
    }
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, output};
}

}  // namespace vellaro
