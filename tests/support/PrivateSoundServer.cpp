#include "support/PrivateSoundServer.h"

#include <QElapsedTimer>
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
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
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

bool PrivateSoundServer::ready() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {  // a loaded machine starts it slowly
        if (QFileInfo::exists(socket()) && pactl({"info"}).contains("Server String")) {
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

QString PrivateSoundServer::pactl(const QStringList& arguments) {
    QProcess p;
    p.start("pactl", QStringList{"-s", address()} + arguments);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace vellaro::test
