#include "platform/store/AttributeDescription.h"

#include <QDateTime>

#include <cmath>

namespace vellaro {

std::optional<AttributeType> AttributeDescription::typeNamed(const QString& name) {
    static const std::pair<const char*, AttributeType> kNames[] = {
        {"string", AttributeType::String},       {"date", AttributeType::Date},
        {"integer16", AttributeType::Integer16}, {"integer32", AttributeType::Integer32},
        {"integer64", AttributeType::Integer64}, {"double", AttributeType::Double},
        {"float", AttributeType::Float},         {"boolean", AttributeType::Boolean},
    };
    for (const auto& [text, type] : kNames) {
        if (name == QLatin1String(text)) {
            return type;
        }
    }
    return std::nullopt;
}

QString AttributeDescription::sqlType() const {
    switch (type) {
        case AttributeType::String:
            return QStringLiteral("TEXT");
        case AttributeType::Double:
        case AttributeType::Float:
            return QStringLiteral("REAL");
        default:
            return QStringLiteral("INTEGER");
    }
}

QVariant AttributeDescription::coerce(const QVariant& value) const {
    if (!value.isValid() || value.isNull()) {
        return {};
    }
    bool ok = false;
    switch (type) {
        case AttributeType::String:
            return value.canConvert<QString>() ? QVariant(value.toString()) : QVariant();
        case AttributeType::Date: {
            const QDateTime date = value.toDateTime();
            return date.isValid() ? QVariant(date) : QVariant();
        }
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64: {
            const qint64 n = value.toLongLong(&ok);
            if (ok) {
                return QVariant(n);
            }
            const double d = value.toDouble(&ok);
            return ok && std::isfinite(d) ? QVariant(static_cast<qint64>(d)) : QVariant();
        }
        case AttributeType::Double: {
            const double d = value.toDouble(&ok);
            return ok ? QVariant(d) : QVariant();
        }
        case AttributeType::Float: {
            const float f = value.toFloat(&ok);
            return ok ? QVariant(f) : QVariant();
        }
        case AttributeType::Boolean:
            return QVariant(value.toBool());
    }
    return {};
}

}  // namespace vellaro
