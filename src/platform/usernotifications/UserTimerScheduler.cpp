#include "platform/usernotifications/UserTimerScheduler.h"

#include "platform/log/Console.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace vellaro {

namespace {
const QString kHelperName = QStringLiteral("vellaro-notify");
}

UserTimerScheduler::UserTimerScheduler(CommandRunner& runner, QString helperProgram,
                                       QString recordPath)
    : runner_(runner),
      helperProgram_(std::move(helperProgram)),
      recordPath_(std::move(recordPath)) {}

QString UserTimerScheduler::defaultHelperProgram() {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(kHelperName);
    if (QFileInfo(beside).isExecutable()) {
        return beside;
    }
#ifdef VELLARO_NOTIFY_HELPER
    return QStringLiteral(VELLARO_NOTIFY_HELPER);
#else
    return beside;
#endif
}

QString UserTimerScheduler::keyFor(const QString& identifier) {
    return QString::fromLatin1(
        QCryptographicHash::hash(identifier.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

QString UserTimerScheduler::unitNameFor(const QString& identifier) {
    return QStringLiteral("vellaro-notification-") + keyFor(identifier);
}

QStringList UserTimerScheduler::armArguments(const QString& identifier,
                                             const QDateTime& fireDate) const {
    // Only the key and fixed words reach the unit's command line; systemd expands "$" there.
    return {QStringLiteral("--user"),
            QStringLiteral("--quiet"),
            QStringLiteral("--collect"),
            QStringLiteral("--unit=") + unitNameFor(identifier),
            QStringLiteral("--description=Vellaro notification"),
            QStringLiteral("--on-calendar=") +
                fireDate.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                QStringLiteral(" UTC"),
            QStringLiteral("--timer-property=AccuracySec=1s"),
            QStringLiteral("--setenv=VELLARO_NOTIFICATION_RECORD=") + recordPath_,
            helperProgram_,
            QStringLiteral("--deliver"),
            keyFor(identifier)};
}

bool UserTimerScheduler::available() {
    if (!available_) {
        const CommandRunner::Result result = runner_.run(
            QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("show"),
                                          QStringLiteral("--property=Version")});
        available_ = result.exitCode == 0;
        if (!*available_) {
            Console::log(QStringLiteral(
                "No user service manager: notifications are delivered only while Vellaro runs"));
        }
    }
    return *available_;
}

void UserTimerScheduler::arm(const QString& identifier, const QDateTime& fireDate) {
    if (!available()) {
        return;
    }
    disarm(identifier);
    const CommandRunner::Result result =
        runner_.run(QStringLiteral("systemd-run"), armArguments(identifier, fireDate));
    if (result.exitCode != 0) {
        Console::log(QStringLiteral("Could not arm the notification timer: ") + result.output);
    }
}

void UserTimerScheduler::disarm(const QString& identifier) {
    if (!available()) {
        return;
    }
    const QString unit = unitNameFor(identifier);
    runner_.run(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("stop"),
                                              unit + QStringLiteral(".timer")});
}

}  // namespace vellaro
