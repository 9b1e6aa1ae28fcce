#include "platform/json/JsonFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

namespace vellaro {

std::optional<QVariant> JsonFile::parse(const QByteArray& bytes, QString* error) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || document.isNull()) {
        if (error != nullptr) {
            *error = parseError.error != QJsonParseError::NoError
                         ? parseError.errorString()
                         : QStringLiteral(
                               "The data couldn’t be read because it isn’t in the "
                               "correct format.");
        }
        return std::nullopt;
    }
    return document.toVariant();
}

std::optional<QVariant> JsonFile::read(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return std::nullopt;
    }
    if (file.size() > kMaxFileBytes) {
        if (error != nullptr) {
            *error = QStringLiteral("The file is too large to be read.");
        }
        return std::nullopt;
    }
    return parse(file.readAll(), error);
}

}  // namespace vellaro
