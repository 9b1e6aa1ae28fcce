#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace vellaro::test {

// A private PulseAudio server with one null sink ("speakers") and any further modules, on the
// socket "native" in a folder of the test. It is stopped at the end of the test and stops by
// itself after a minute. It keeps off the session bus, where every server but the first
// of several at once would find its name taken and quit.
class PrivateSoundServer {
public:
    explicit PrivateSoundServer(QString folder, const QStringList& modules = {});
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    QString socket() const { return folder_ + QStringLiteral("/native"); }
    QString address() const { return QStringLiteral("unix:") + socket(); }
    // Waits until the server answers; on failure, says why with the server's own output.
    ::testing::AssertionResult ready();
    // What the server printed so far.
    QString output() const;
    // Runs pactl against the server; gives its output.
    QString pactl(const QStringList& arguments);

private:
    QString folder_;
    QProcess process_;
};

}  // namespace vellaro::test
