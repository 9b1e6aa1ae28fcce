#pragma once

#include <QString>

#include <compare>

namespace vellaro {

// Entity name and row number; row 0 is a temporary identity of an unsaved object.
struct ObjectID {
    QString entity;
    qint64 primaryKey = 0;

    bool isTemporary() const { return primaryKey == 0; }
    bool operator==(const ObjectID& other) const = default;
    bool operator<(const ObjectID& other) const {
        return entity != other.entity ? entity < other.entity : primaryKey < other.primaryKey;
    }
};

}  // namespace vellaro
