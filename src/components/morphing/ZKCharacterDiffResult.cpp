#include "components/morphing/ZKCharacterDiffResult.h"

namespace vellaro {

QString ZKCharacterDiffResult::debugDescription() const {
    switch (kind) {
        case Kind::move:
            return QStringLiteral("The character is MOVED to %1.").arg(offset);
        case Kind::moveAndAdd:
            return QStringLiteral("The character is MOVED to %1 and a new character is ADDED.")
                .arg(offset);
        case Kind::same:
            return QStringLiteral("The character is unchanged.");
        case Kind::add:
            return QStringLiteral("A new character is ADDED.");
        case Kind::deleted:
            return QStringLiteral("The character is DELETED.");
        case Kind::replace:
            return QStringLiteral("The character is REPLACED with a new character.");
    }
    return {};
}

}  // namespace vellaro
