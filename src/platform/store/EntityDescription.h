#pragma once

#include "platform/store/AttributeDescription.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace vellaro {

class ManagedObject;
class EntityDescription;

using ManagedObjectPtr = std::shared_ptr<ManagedObject>;
using ManagedObjectFactory = std::function<ManagedObjectPtr(const EntityDescription&)>;

// One entity of the object model: a table in the store.
class EntityDescription {
public:
    EntityDescription(QString name, QList<AttributeDescription> attributes);

    const QString& name() const { return name_; }
    const QList<AttributeDescription>& attributes() const { return attributes_; }
    // Index of the attribute, or -1.
    int indexOf(const QString& attribute) const;
    const AttributeDescription* attribute(const QString& name) const;

    // Objects of the entity are made by the registered class, else plain ManagedObjects.
    void setFactory(ManagedObjectFactory factory) { factory_ = std::move(factory); }
    ManagedObjectPtr makeObject() const;

private:
    QString name_;
    QList<AttributeDescription> attributes_;
    ManagedObjectFactory factory_;
};

}  // namespace vellaro
