#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vellaro::test {

// A private PulseAudio server with one null sink ("speakers") and any further modules, on the
// socket "native" in a folder of the test. It is stopped at the end of the test and stops by
// itself after a minute.
class PrivateSoundServer {
public:
    explicit PrivateSoundServer(QString folder, const QStringList& modules = {});
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    QString socket() const { return folder_ + QStringLiteral("/native"); }
    QString address() const { return QStringLiteral("unix:") + socket(); }
    // Waits until the server answers.
    bool ready();
    // Runs pactl against the server; gives its output.
    QString pactl(const QStringList& arguments);

private:
    QString folder_;
    QProcess process_;
};

}  // namespace vellaro::test
