#pragma once

#include "platform/store/EntityDescription.h"
#include "platform/store/ObjectID.h"

#include <QList>
#include <QVariant>

#include <memory>
#include <vector>

namespace vellaro {

class ObjectContext;

// A row of an entity held by a context. Attributes are read and written by name; the object
// belongs to its context's queue.
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    explicit ManagedObject(const EntityDescription& entity);
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return *entity_; }
    // The row's identity; temporary (no row yet) until the first save.
    ObjectID objectID() const { return {entity_->name(), primaryKey_}; }
    ObjectContext* context() const { return context_; }

    // The attribute's value, invalid when empty (or when the entity has no such attribute);
    // dates in local time.
    QVariant value(const QString& key) const;
    // Sets an attribute of the entity (the value it already holds is no change); throws
    // std::invalid_argument for any other name.
    void setValue(const QString& key, const QVariant& value);

    bool isInserted() const { return state_ == State::Inserted; }
    bool isDeleted() const { return state_ == State::Deleted; }
    bool isUpdated() const { return state_ == State::Registered && !changed_.empty(); }
    // A saved deletion (here or merged from another context) leaves the object without a row.
    bool isRemoved() const { return state_ == State::Removed; }

private:
    friend class ObjectContext;
    enum class State { Detached, Inserted, Registered, Deleted, Removed };

    const EntityDescription* entity_;
    ObjectContext* context_ = nullptr;
    qint64 primaryKey_ = 0;
    qint64 insertSequence_ = 0;
    State state_ = State::Detached;
    std::vector<QVariant> values_;
    std::vector<bool> changed_flags_;
    std::vector<int> changed_;
};

}  // namespace vellaro
