#pragma once

#include "platform/usernotifications/NotificationRecord.h"

#include <QString>

#include <functional>

namespace vellaro {

// The notification record as a JSON file. Changes are made under a lock file shared by every
// process of the user and written through a temporary file, so a crash mid-write leaves the
// previous record. A missing or unreadable file reads as an empty record.
class NotificationRecordFile {
public:
    explicit NotificationRecordFile(QString path);

    // "notifications.json" in the program's data folder, or $VELLARO_NOTIFICATION_RECORD.
    static QString defaultPath();

    const QString& path() const { return path_; }
    NotificationRecord read() const;
    // Reads the record, lets change edit it and, when change returns true, writes it back; all
    // under the lock. False when the lock or the write failed.
    bool update(const std::function<bool(NotificationRecord&)>& change);

    static QByteArray encode(const NotificationRecord& record);
    static NotificationRecord decode(const QByteArray& bytes);

private:
    QString path_;
};

}  // namespace vellaro
