#pragma once

#include <QString>

namespace vellaro {

class ZKMorphingLabel;

// Finds an effect's loader by its name ("EvaporateLoad"); the scale effect has none.
class ZKEffectLoaders {
public:
    using Loader = void (*)(ZKMorphingLabel& label);
    static Loader named(const QString& name);
};

}  // namespace vellaro
