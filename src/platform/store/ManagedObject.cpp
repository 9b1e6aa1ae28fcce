#include "platform/store/ManagedObject.h"

#include "platform/store/ObjectContext.h"

#include <QDateTime>

#include <stdexcept>

namespace vellaro {

ManagedObject::ManagedObject(const EntityDescription& entity)
    : entity_(&entity),
      values_(static_cast<size_t>(entity.attributes().size())),
      changed_flags_(static_cast<size_t>(entity.attributes().size()), false) {
    for (int i = 0; i < entity.attributes().size(); ++i) {
        values_[static_cast<size_t>(i)] = entity.attributes()[i].defaultValue;
    }
}

ManagedObject::~ManagedObject() = default;

QVariant ManagedObject::value(const QString& key) const {
    const int index = entity_->indexOf(key);
    if (index < 0) {
        return {};
    }
    const QVariant& held = values_[static_cast<size_t>(index)];
    // Dates are read from the store in UTC (cheap) and handed out in local time.
    if (held.isValid() && entity_->attributes()[index].type == AttributeType::Date) {
        return held.toDateTime().toLocalTime();
    }
    return held;
}

void ManagedObject::setValue(const QString& key, const QVariant& value) {
    const int index = entity_->indexOf(key);
    if (index < 0) {
        throw std::invalid_argument(
            QStringLiteral("%1 has no attribute %2").arg(entity_->name(), key).toStdString());
    }
    const auto slot = static_cast<size_t>(index);
    QVariant coerced = entity_->attributes()[index].coerce(value);
    // Writing the value an attribute already holds changes nothing, so saves nothing.
    if (coerced.isValid() == values_[slot].isValid() &&
        (!coerced.isValid() || coerced == values_[slot])) {
        return;
    }
    values_[slot] = std::move(coerced);
    if (state_ == State::Registered || state_ == State::Deleted) {
        if (!changed_flags_[slot]) {
            changed_flags_[slot] = true;
            changed_.push_back(index);
        }
        if (context_ != nullptr && state_ == State::Registered) {
            context_->noteUpdated(this);
        }
    }
}

}  // namespace vellaro
