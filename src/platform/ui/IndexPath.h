#pragma once

namespace vellaro {

// An item of a collection: its row (item) in its section.
struct IndexPath {
    int row = 0;
    int section = 0;
    int item() const { return row; }
    bool operator==(const IndexPath&) const = default;
};

}  // namespace vellaro
