#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace vellaro {

// JSON files and text read into Qt values (objects as QVariantMap, arrays as QVariantList,
// numbers as double). On failure the error's description is given back.
class JsonFile {
public:
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    static std::optional<QVariant> read(const QString& path, QString* error);
    static std::optional<QVariant> parse(const QByteArray& bytes, QString* error);
};

}  // namespace vellaro
