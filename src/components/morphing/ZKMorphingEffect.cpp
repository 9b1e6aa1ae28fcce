/*
 * Maps the effect enum to its display names and back. The name list follows raw-value order, so a
 * name's index is also its raw value. Lookups that fail give nullopt or scale.
 */
#include "components/morphing/ZKMorphingEffect.h"

namespace vellaro {

const std::array<ZKMorphingEffect, 7>& allMorphingEffects() {
    static const std::array<ZKMorphingEffect, 7> effects = {
        ZKMorphingEffect::scale,    ZKMorphingEffect::evaporate, ZKMorphingEffect::fall,
        ZKMorphingEffect::pixelate, ZKMorphingEffect::sparkle,   ZKMorphingEffect::burn,
        ZKMorphingEffect::anvil};
    return effects;
}

const QStringList& morphingEffectNames() {
    static const QStringList names = {QStringLiteral("Scale"),   QStringLiteral("Evaporate"),
                                      QStringLiteral("Fall"),    QStringLiteral("Pixelate"),
                                      QStringLiteral("Sparkle"), QStringLiteral("Burn"),
                                      QStringLiteral("Anvil")};
    return names;
}

QString description(ZKMorphingEffect effect) {
    // Every enumerator, 0 to 6, indexes the seven names.
    return morphingEffectNames().at(static_cast<int>(effect));
}

std::optional<ZKMorphingEffect> morphingEffectFromRawValue(int rawValue) {
    // The valid range comes from the array's size, 7.
    if (rawValue < 0 || rawValue >= static_cast<int>(allMorphingEffects().size())) {
        return std::nullopt;
    }
    return static_cast<ZKMorphingEffect>(rawValue);
}

ZKMorphingEffect morphingEffectFromInteger(int value) {
    // Any value outside 0..6, such as -1 or 7, gives scale.
    return morphingEffectFromRawValue(value).value_or(ZKMorphingEffect::scale);
}

ZKMorphingEffect morphingEffectFromText(const QString& text) {
    const qsizetype index = morphingEffectNames().indexOf(text);
    // The match is exact and case-sensitive, so "fall" gives scale.
    return index < 0 ? ZKMorphingEffect::scale : static_cast<ZKMorphingEffect>(index);
}

}  // namespace vellaro
