#include "support/PrivateSoundServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

namespace vellaro::test {

PrivateSoundServer::PrivateSoundServer(QString folder, const QStringList& modules)
    : folder_(std::move(folder)) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", folder_);
    env.insert("HOME", folder_);
    env.remove("PULSE_SERVER");
    // Several servers at once would share the test's session bus and the name the server
    // takes on it: give it a bus address where no bus answers.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_ + "/no-session-bus");
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(folder_ + QStringLiteral("/server.log"));
    QStringList arguments = {"60",
                             "pulseaudio",
                             "-n",
                             "--daemonize=no",
                             "--exit-idle-time=-1",
                             "--disable-shm=yes",
                             "--use-pid-file=no",
                             "-L",
                             "module-native-protocol-unix auth-anonymous=1 socket=" + socket(),
                             "-L",
                             "module-null-sink sink_name=speakers"};
    for (const QString& module : modules) {
        arguments << "-L" << module;
    }
    process_.start("timeout", arguments);
}

PrivateSoundServer::~PrivateSoundServer() {
    // timeout hands the signal on to the server.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(1000);
    }
}

::testing::AssertionResult PrivateSoundServer::ready() {
    QElapsedTimer t;
    t.start();
    QString answer;
    while (t.elapsed() < 30000) {  // a loaded machine starts it slowly
        if (QFileInfo::exists(socket())) {
            answer = pactl({"info"});
            if (answer.contains("Server String")) {
                return ::testing::AssertionSuccess();
            }
        }
        if (process_.state() == QProcess::NotRunning || process_.waitForFinished(0)) {
            break;
        }
        QThread::msleep(50);
    }
    return ::testing::AssertionFailure()
           << "the private sound server did not answer after " << t.elapsed() << " ms ("
           << (process_.state() == QProcess::NotRunning
                   ? "it ended with code " + std::to_string(process_.exitCode())
                   : std::string("still running"))
           << "); pactl said: " << answer.toStdString() << "\nserver output:\n"
           << output().toStdString();
}

QString PrivateSoundServer::output() const {
    QFile log(folder_ + QStringLiteral("/server.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString PrivateSoundServer::pactl(const QStringList& arguments) {
    QProcess p;
    p.start("pactl", QStringList{"-s", address()} + arguments);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace vellaro::test
