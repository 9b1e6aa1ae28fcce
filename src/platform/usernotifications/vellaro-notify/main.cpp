// Delivers the notifications that are due, and the one of the key given, from the user's
// notification record. The user timers that the program arms run it while the program is
// closed.
#include "platform/time/Clock.h"
#include "platform/usernotifications/DesktopNotificationServer.h"
#include "platform/usernotifications/NotificationRecordFile.h"
#include "platform/usernotifications/UserNotificationCenter.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QString key;
    const qsizetype at = arguments.indexOf(QStringLiteral("--deliver"));
    if (at >= 0 && at + 1 < arguments.size()) {
        key = arguments.at(at + 1);
    }
    if (!key.isEmpty() &&
        !QRegularExpression(QStringLiteral("^[0-9a-f]{1,64}$")).match(key).hasMatch()) {
        std::fprintf(stderr, "vellaro-notify: not a notification key\n");
        return 2;
    }
    vellaro::DesktopNotificationServer server;
    vellaro::UserNotificationCenter center(
        vellaro::NotificationRecordFile(vellaro::NotificationRecordFile::defaultPath()), server,
        nullptr, vellaro::Clock::shared());
    center.deliverDue(vellaro::Clock::shared().now(), key);
    return 0;
}
