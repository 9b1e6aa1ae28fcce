#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vellaro {

// The effects of ZKMorphingLabel; the raw values are stored as whole numbers.
enum class ZKMorphingEffect : int {
    scale = 0,
    evaporate = 1,
    fall = 2,
    pixelate = 3,
    sparkle = 4,
    burn = 5,
    anvil = 6,
};

// "Scale", "Evaporate", ... : the name closures are stored under.
QString description(ZKMorphingEffect effect);
// 0 to 6 give their effect, anything else none.
std::optional<ZKMorphingEffect> morphingEffectFromRawValue(int rawValue);
// 1 to 6 give their effect, anything else scale.
ZKMorphingEffect morphingEffectFromInteger(int value);
// The exact descriptions give their effect, anything else scale.
ZKMorphingEffect morphingEffectFromText(const QString& text);
// The seven descriptions in raw-value order.
const QStringList& morphingEffectNames();
// Every effect in raw-value order.
const std::array<ZKMorphingEffect, 7>& allMorphingEffects();

}  // namespace vellaro
