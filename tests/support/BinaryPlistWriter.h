#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace vellaro::test {

// Writes binary property lists object by object, so that tests can make files whose objects
// refer to one another in any way, shared and circular references included.
class BinaryPlistWriter {
public:
    using Ref = int;

    Ref string(const QString& ascii);
    Ref real(double value);
    Ref array(const std::vector<Ref>& items);
    Ref dict(const std::vector<std::pair<Ref, Ref>>& entries);
    // Replaces the items of an array already added (to make it refer to itself).
    void setArrayItems(Ref array, const std::vector<Ref>& items);

    // The file with the given object at the top, references of two bytes.
    QByteArray bytes(Ref top) const;

private:
    struct Object {
        QByteArray scalar;      // a complete encoded scalar; empty for containers
        char kind = 0;          // 'a' array, 'd' dict, 0 scalar
        std::vector<Ref> refs;  // dictionaries: keys, then values
    };
    Ref add(Object object);

    std::vector<Object> objects_;
};

}  // namespace vellaro::test
