#include "platform/usernotifications/NotificationRecordFile.h"

#include "platform/store/SharedContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace vellaro {

namespace {

constexpr qint64 kLargestRecord = 4 * 1024 * 1024;

QString dateText(const QDateTime& date) {
    return date.isValid() ? date.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime dateFrom(const QJsonValue& value) {
    QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return date.isValid() ? date.toLocalTime() : QDateTime();
}

// User-info values keep their type: text, whole number, real number, truth value or date.
QJsonObject encodeValue(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return {{"date", dateText(value.toDateTime())}};
        case QMetaType::Bool:
            return {{"bool", value.toBool()}};
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return {{"int", QString::number(value.toLongLong())}};
        case QMetaType::Double:
        case QMetaType::Float:
            return {{"double", value.toDouble()}};
        default:
            return {{"string", value.toString()}};
    }
}

QVariant decodeValue(const QJsonObject& object) {
    if (object.contains("date")) {
        return dateFrom(object.value("date"));
    }
    if (object.contains("bool")) {
        return object.value("bool").toBool();
    }
    if (object.contains("int")) {
        return object.value("int").toString().toLongLong();
    }
    if (object.contains("double")) {
        return object.value("double").toDouble();
    }
    return object.value("string").toString();
}

QJsonObject encodeComponents(const DateComponents& c) {
    QJsonObject object;
    const auto put = [&object](const char* key, const std::optional<int>& field) {
        if (field) {
            object.insert(key, *field);
        }
    };
    put("year", c.year);
    put("month", c.month);
    put("day", c.day);
    put("hour", c.hour);
    put("minute", c.minute);
    put("second", c.second);
    put("weekday", c.weekday);
    return object;
}

DateComponents decodeComponents(const QJsonObject& object) {
    const auto get = [&object](const char* key) -> std::optional<int> {
        const QJsonValue value = object.value(key);
        return value.isDouble() ? std::optional<int>(value.toInt()) : std::nullopt;
    };
    return {get("year"),   get("month"),  get("day"),    get("hour"),
            get("minute"), get("second"), get("weekday")};
}

QJsonObject encodeRequest(const NotificationRequest& r) {
    QJsonObject info;
    for (auto it = r.content.userInfo.begin(); it != r.content.userInfo.end(); ++it) {
        info.insert(it.key(), encodeValue(it.value()));
    }
    QJsonObject content{{"title", r.content.title},
                        {"subtitle", r.content.subtitle},
                        {"body", r.content.body},
                        {"userInfo", info},
                        {"category", r.content.categoryIdentifier}};
    if (r.content.sound) {
        content.insert("sound", QJsonObject{{"name", r.content.sound->name},
                                            {"critical", r.content.sound->critical},
                                            {"volume", r.content.sound->volume}});
    }
    const bool calendar = r.trigger.kind == NotificationTrigger::Kind::calendar;
    QJsonObject trigger{{"kind", calendar ? "calendar" : "interval"},
                        {"repeats", r.trigger.repeats}};
    if (calendar) {
        trigger.insert("components", encodeComponents(r.trigger.dateComponents));
    } else {
        trigger.insert("interval", r.trigger.timeInterval);
    }
    return {{"identifier", r.identifier}, {"content", content}, {"trigger", trigger}};
}

NotificationRequest decodeRequest(const QJsonObject& object) {
    NotificationRequest r;
    r.identifier = object.value("identifier").toString();
    const QJsonObject content = object.value("content").toObject();
    r.content.title = content.value("title").toString();
    r.content.subtitle = content.value("subtitle").toString();
    r.content.body = content.value("body").toString();
    r.content.categoryIdentifier = content.value("category").toString();
    const QJsonObject info = content.value("userInfo").toObject();
    for (auto it = info.begin(); it != info.end(); ++it) {
        r.content.userInfo.insert(it.key(), decodeValue(it.value().toObject()));
    }
    if (content.value("sound").isObject()) {
        const QJsonObject sound = content.value("sound").toObject();
        r.content.sound =
            NotificationSound{sound.value("name").toString(), sound.value("critical").toBool(),
                              static_cast<float>(sound.value("volume").toDouble())};
    }
    const QJsonObject trigger = object.value("trigger").toObject();
    const bool repeats = trigger.value("repeats").toBool();
    r.trigger = trigger.value("kind").toString() == QLatin1String("calendar")
                    ? NotificationTrigger::calendar(
                          decodeComponents(trigger.value("components").toObject()), repeats)
                    : NotificationTrigger::interval(trigger.value("interval").toDouble(), repeats);
    return r;
}

}  // namespace

NotificationRecordFile::NotificationRecordFile(QString path) : path_(std::move(path)) {}

QString NotificationRecordFile::defaultPath() {
    const QString given = qEnvironmentVariable("VELLARO_NOTIFICATION_RECORD");
    if (!given.isEmpty()) {
        return given;
    }
    const SharedContainer container(SharedContainer::defaultDataHome(), QString());
    return QDir(container.userDataDirectory()).filePath(QStringLiteral("notifications.json"));
}

QByteArray NotificationRecordFile::encode(const NotificationRecord& record) {
    QJsonArray categories;
    for (const NotificationCategory& category : record.categories) {
        QJsonArray actions;
        for (const NotificationAction& action : category.actions) {
            actions.append(QJsonObject{{"identifier", action.identifier},
                                       {"title", action.title},
                                       {"foreground", action.foreground}});
        }
        categories.append(QJsonObject{{"identifier", category.identifier}, {"actions", actions}});
    }
    QJsonArray pending;
    for (const PendingNotification& p : record.pending) {
        pending.append(QJsonObject{{"request", encodeRequest(p.request)},
                                   {"addedAt", dateText(p.addedAt)},
                                   {"fireDate", dateText(p.fireDate)}});
    }
    QJsonArray delivered;
    for (const DeliveredNotification& d : record.delivered) {
        delivered.append(QJsonObject{{"request", encodeRequest(d.request)},
                                     {"date", dateText(d.date)},
                                     {"serverId", static_cast<qint64>(d.serverId)}});
    }
    return QJsonDocument(QJsonObject{{"categories", categories},
                                     {"pending", pending},
                                     {"delivered", delivered}})
        .toJson(QJsonDocument::Indented);
}

NotificationRecord NotificationRecordFile::decode(const QByteArray& bytes) {
    NotificationRecord record;
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    for (const QJsonValue& c : root.value("categories").toArray()) {
        NotificationCategory category;
        category.identifier = c.toObject().value("identifier").toString();
        for (const QJsonValue& a : c.toObject().value("actions").toArray()) {
            const QJsonObject action = a.toObject();
            category.actions.append({action.value("identifier").toString(),
                                     action.value("title").toString(),
                                     action.value("foreground").toBool()});
        }
        record.categories.append(category);
    }
    for (const QJsonValue& p : root.value("pending").toArray()) {
        const QJsonObject object = p.toObject();
        PendingNotification entry{decodeRequest(object.value("request").toObject()),
                                  dateFrom(object.value("addedAt")),
                                  dateFrom(object.value("fireDate"))};
        if (!entry.request.identifier.isEmpty() && entry.fireDate.isValid()) {
            record.pending.append(entry);
        }
    }
    for (const QJsonValue& d : root.value("delivered").toArray()) {
        const QJsonObject object = d.toObject();
        DeliveredNotification entry{decodeRequest(object.value("request").toObject()),
                                    dateFrom(object.value("date")),
                                    static_cast<quint32>(object.value("serverId").toInteger())};
        if (!entry.request.identifier.isEmpty()) {
            record.delivered.append(entry);
        }
    }
    return record;
}

NotificationRecord NotificationRecordFile::read() const {
    QFile file(path_);
    if (file.size() > kLargestRecord || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return decode(file.read(kLargestRecord));
}

bool NotificationRecordFile::update(const std::function<bool(NotificationRecord&)>& change) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000)) {
        return false;
    }
    NotificationRecord record = read();
    if (!change(record)) {
        return true;
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(encode(record));
    return file.commit();
}

}  // namespace vellaro
