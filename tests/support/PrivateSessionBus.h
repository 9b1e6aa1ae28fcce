#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vellaro::test {

// A D-Bus session bus of the test's own (a dbus-daemon on a socket in a temporary folder),
// so that names such as org.freedesktop.Notifications are free for the test. It is stopped at
// the end of the test and stops by itself after two minutes.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    QString address() const { return address_; }
    // A new connection of this process to the bus, under the name given.
    QDBusConnection connect(const QString& connectionName) const;

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    mutable QStringList connections_;
};

}  // namespace vellaro::test
