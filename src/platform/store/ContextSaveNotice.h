#pragma once

#include "platform/store/ObjectID.h"

#include <QVariant>

#include <vector>

namespace vellaro {

class ObjectContext;

// What a context's save wrote: the saved objects with all their values, and the deleted rows.
struct ContextSaveNotice {
    struct SavedObject {
        ObjectID objectID;
        std::vector<QVariant> values;  // one per attribute of the entity
    };

    const ObjectContext* sender = nullptr;
    std::vector<SavedObject> inserted;
    std::vector<SavedObject> updated;
    std::vector<ObjectID> deleted;
};

}  // namespace vellaro
