#pragma once

#include <QDBusConnection>
#include <QString>

namespace vellaro {

// The number on the program's launcher icon. Docks that show counts (the Unity launcher-entry
// protocol: Plank, Dash to Dock, KDE's task manager...) listen for the Update signal on the
// session bus; where none listens, setting the number has no visible effect.
class ApplicationBadge {
public:
    static inline const QString kInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
    static inline const QString kObjectPath =
        QStringLiteral("/com/canonical/unity/launcherentry/vellaro");

    ApplicationBadge(QDBusConnection connection, QString desktopId);
    virtual ~ApplicationBadge() = default;

    // The program's badge on the session bus, for "vellaro.desktop".
    static ApplicationBadge& shared();

    int applicationIconBadgeNumber() const { return number_; }
    // Publishes the count; 0 hides it.
    virtual void setApplicationIconBadgeNumber(int number);

    QString applicationUri() const { return QStringLiteral("application://") + desktopId_; }

private:
    QDBusConnection connection_;
    QString desktopId_;
    int number_ = 0;
};

}  // namespace vellaro
