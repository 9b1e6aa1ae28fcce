#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace vellaro {

enum class AttributeType { String, Date, Integer16, Integer32, Integer64, Double, Float, Boolean };

// One attribute of an entity: its name, its type, whether it may be empty and its default.
struct AttributeDescription {
    QString name;
    AttributeType type = AttributeType::String;
    bool optional = true;
    QVariant defaultValue;  // invalid: none

    static std::optional<AttributeType> typeNamed(const QString& name);
    // The column type in the store.
    QString sqlType() const;
    // The value brought to the attribute's type; invalid (empty) when it cannot be.
    QVariant coerce(const QVariant& value) const;
};

}  // namespace vellaro
