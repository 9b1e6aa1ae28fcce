#include "platform/store/ObjectModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace vellaro {

namespace {

constexpr qint64 kMaxModelBytes = 1024 * 1024;

std::shared_ptr<ObjectModel> fail(StoreError* error, const QString& why) {
    if (error != nullptr) {
        *error = StoreError::make(StoreError::ModelUnreadable,
                                  QStringLiteral("The object model cannot be read: ") + why);
    }
    return nullptr;
}

}  // namespace

bool ObjectModel::isIdentifier(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return pattern.match(name).hasMatch();
}

EntityDescription* ObjectModel::entity(const QString& name) const {
    for (const auto& entity : entities_) {
        if (entity->name() == name) {
            return entity.get();
        }
    }
    return nullptr;
}

std::shared_ptr<ObjectModel> ObjectModel::fromFile(const QString& path, StoreError* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(error, path + QStringLiteral(": ") + file.errorString());
    }
    if (file.size() > kMaxModelBytes) {
        return fail(error, path + QStringLiteral(": too large"));
    }
    return fromJson(file.readAll(), error);
}

std::shared_ptr<ObjectModel> ObjectModel::fromJson(const QByteArray& json, StoreError* error) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return fail(error, parseError.errorString());
    }
    const QJsonObject root = document.object();
    auto model = std::make_shared<ObjectModel>();
    model->name_ = root.value(QStringLiteral("name")).toString();
    model->version_ = root.value(QStringLiteral("version")).toInt();
    const QJsonArray entities = root.value(QStringLiteral("entities")).toArray();
    if (entities.isEmpty()) {
        return fail(error, QStringLiteral("no entities"));
    }
    QSet<QString> entityNames;
    for (const QJsonValue& entityValue : entities) {
        const QJsonObject entityObject = entityValue.toObject();
        const QString entityName = entityObject.value(QStringLiteral("name")).toString();
        if (!isIdentifier(entityName) ||
            entityName.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive)) {
            return fail(error, QStringLiteral("bad entity name \"%1\"").arg(entityName));
        }
        if (entityNames.contains(entityName.toLower())) {
            return fail(error, QStringLiteral("entity \"%1\" named twice").arg(entityName));
        }
        entityNames.insert(entityName.toLower());

        QList<AttributeDescription> attributes;
        QSet<QString> attributeNames{QString::fromLatin1(kPrimaryKeyColumn).toLower()};
        for (const QJsonValue& attributeValue :
             entityObject.value(QStringLiteral("attributes")).toArray()) {
            const QJsonObject object = attributeValue.toObject();
            AttributeDescription attribute;
            attribute.name = object.value(QStringLiteral("name")).toString();
            if (!isIdentifier(attribute.name) ||
                attributeNames.contains(attribute.name.toLower())) {
                return fail(error, QStringLiteral("bad or repeated attribute \"%1\" of %2")
                                       .arg(attribute.name, entityName));
            }
            attributeNames.insert(attribute.name.toLower());
            const auto type =
                AttributeDescription::typeNamed(object.value(QStringLiteral("type")).toString());
            if (!type) {
                return fail(error, QStringLiteral("attribute %1.%2 has an unknown type")
                                       .arg(entityName, attribute.name));
            }
            attribute.type = *type;
            attribute.optional = object.value(QStringLiteral("optional")).toBool(true);
            const QJsonValue defaultValue = object.value(QStringLiteral("default"));
            if (!defaultValue.isUndefined() && !defaultValue.isNull()) {
                attribute.defaultValue = attribute.coerce(defaultValue.toVariant());
                if (!attribute.defaultValue.isValid()) {
                    return fail(error, QStringLiteral("attribute %1.%2 has a bad default")
                                           .arg(entityName, attribute.name));
                }
            }
            attributes.append(attribute);
        }
        model->entities_.push_back(
            std::make_unique<EntityDescription>(entityName, std::move(attributes)));
    }
    return model;
}

}  // namespace vellaro
