#pragma once

#include "platform/usernotifications/CommandRunner.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vellaro {

// Arms a transient systemd user timer per notification, so that it is delivered while the
// program is closed: the timer runs the delivery helper with the notification's key. Where no
// user service manager runs, arming does nothing (it says so once on the console).
class UserTimerScheduler {
public:
    // helperProgram is the delivery helper; recordPath the record it delivers from.
    UserTimerScheduler(CommandRunner& runner, QString helperProgram, QString recordPath);

    // The helper beside the program, else the one of the build tree.
    static QString defaultHelperProgram();

    // A key made only of hex digits, derived from the notification's identifier.
    static QString keyFor(const QString& identifier);
    static QString unitNameFor(const QString& identifier);

    // The systemd-run arguments that arm the timer for the moment.
    QStringList armArguments(const QString& identifier, const QDateTime& fireDate) const;

    // Whether a user service manager answers; asked once.
    bool available();
    // Replaces any timer of the identifier with one for the moment.
    void arm(const QString& identifier, const QDateTime& fireDate);
    void disarm(const QString& identifier);

private:
    CommandRunner& runner_;
    QString helperProgram_;
    QString recordPath_;
    std::optional<bool> available_;
};

}  // namespace vellaro
