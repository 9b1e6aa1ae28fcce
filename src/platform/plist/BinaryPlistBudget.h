#pragma once

#include <QByteArray>

namespace vellaro {

// Checks a binary property list's object table before it is parsed: objects that refer to
// each other many times over expand into a tree far larger than the file. The check walks
// each object once, so it costs time and memory in proportion to the file.
class BinaryPlistBudget {
public:
    struct Limits {
        // Nodes of the tree the file expands into, shared objects counted at every use.
        quint64 maxNodes;
        // Containers nested in one another.
        int maxDepth;
    };

    static bool isBinary(const QByteArray& bytes);
    // Whether the file is a well-formed binary property list whose tree stays within the
    // limits; false for anything else, cycles included.
    static bool fits(const QByteArray& bytes, const Limits& limits);
};

}  // namespace vellaro
