#pragma once

#include "components/morphing/ZKCharacterDiffResult.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vellaro {

// Compares two texts character by character (grapheme clusters; canonically equivalent
// characters are equal).
class ZKCharacterDiffer {
public:
    static ZKCharacterDiff diffCharacters(const QString& oldText,
                                          const std::optional<QString>& newText);
    // The same on texts already split into characters.
    static ZKCharacterDiff diffCharacters(const QStringList& oldCharacters,
                                          const std::optional<QStringList>& newCharacters);
    static bool charactersEqual(const QString& a, const QString& b);
};

}  // namespace vellaro
