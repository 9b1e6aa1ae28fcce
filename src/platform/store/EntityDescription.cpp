#include "platform/store/EntityDescription.h"

#include "platform/store/ManagedObject.h"

namespace vellaro {

EntityDescription::EntityDescription(QString name, QList<AttributeDescription> attributes)
    : name_(std::move(name)), attributes_(std::move(attributes)) {}

int EntityDescription::indexOf(const QString& attribute) const {
    for (int i = 0; i < attributes_.size(); ++i) {
        if (attributes_[i].name == attribute) {
            return i;
        }
    }
    return -1;
}

const AttributeDescription* EntityDescription::attribute(const QString& name) const {
    const int index = indexOf(name);
    return index < 0 ? nullptr : &attributes_[index];
}

ManagedObjectPtr EntityDescription::makeObject() const {
    if (factory_) {
        return factory_(*this);
    }
    return std::make_shared<ManagedObject>(*this);
}

}  // namespace vellaro
