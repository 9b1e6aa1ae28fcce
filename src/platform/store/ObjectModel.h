#pragma once

#include "platform/store/EntityDescription.h"
#include "platform/store/StoreError.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace vellaro {

// The entities of a store, read from a JSON model:
// {"name": ..., "version": n, "entities": [{"name": ..., "attributes":
//   [{"name": ..., "type": "string|date|integer16|integer32|integer64|double|float|boolean",
//     "optional": true, "default": ...}]}]}
// Entity and attribute names are plain identifiers, so they can name tables and columns.
class ObjectModel {
public:
    static std::shared_ptr<ObjectModel> fromJson(const QByteArray& json, StoreError* error);
    static std::shared_ptr<ObjectModel> fromFile(const QString& path, StoreError* error);

    static bool isIdentifier(const QString& name);
    // The store's own column; no attribute may take its name.
    static constexpr const char* kPrimaryKeyColumn = "Z_PK";

    const QString& name() const { return name_; }
    int version() const { return version_; }
    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return entities_; }
    EntityDescription* entity(const QString& name) const;

private:
    QString name_;
    int version_ = 0;
    std::vector<std::unique_ptr<EntityDescription>> entities_;
};

using ObjectModelPtr = std::shared_ptr<ObjectModel>;

}  // namespace vellaro
