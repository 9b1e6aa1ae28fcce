#pragma once

#include "platform/widgets/WidgetCenter.h"

#include <QDBusConnection>
#include <QString>

namespace vellaro {

// Sends the signal ReloadAllTimelines (no arguments) on a D-Bus connection, from an object
// path and interface that are settings ("WIDGET_DBUS_PATH", "WIDGET_DBUS_INTERFACE").
// Without a bus nothing is sent and nothing is reported.
class DBusWidgetCenter final : public WidgetCenter {
public:
    static constexpr const char* kPathKey = "WIDGET_DBUS_PATH";
    static constexpr const char* kInterfaceKey = "WIDGET_DBUS_INTERFACE";
    static constexpr const char* kDefaultPath = "/app/vellaro/Widget";
    static constexpr const char* kDefaultInterface = "app.vellaro.Widget";
    static constexpr const char* kSignalName = "ReloadAllTimelines";

    // A path or interface that D-Bus would refuse is replaced by the default.
    DBusWidgetCenter(QDBusConnection connection, const QString& path, const QString& interface);
    // The session bus with the path and interface from the user defaults.
    static DBusWidgetCenter* fromDefaults();

    void reloadAllTimelines() override;

    QString path() const { return path_; }
    QString interface() const { return interface_; }

private:
    QDBusConnection connection_;
    QString path_;
    QString interface_;
};

}  // namespace vellaro
