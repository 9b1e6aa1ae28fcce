/*
 * Maps an effect's loader name to that effect's static load function, so a label can install an
 * effect's closures from the name alone.
 */
#include "components/morphing/ZKEffectLoaders.h"

#include "components/morphing/ZKAnvilEffect.h"
#include "components/morphing/ZKBurnEffect.h"
#include "components/morphing/ZKEvaporateEffect.h"
#include "components/morphing/ZKFallEffect.h"
#include "components/morphing/ZKPixelateEffect.h"
#include "components/morphing/ZKSparkleEffect.h"

#include <QHash>

namespace vellaro {

ZKEffectLoaders::Loader ZKEffectLoaders::named(const QString& name) {
    // Built once, on the first call, and shared by every later call.
    static const QHash<QString, Loader> loaders = {
        {QStringLiteral("EvaporateLoad"), &ZKEvaporateEffect::load},
        {QStringLiteral("FallLoad"), &ZKFallEffect::load},
        {QStringLiteral("PixelateLoad"), &ZKPixelateEffect::load},
        {QStringLiteral("SparkleLoad"), &ZKSparkleEffect::load},
        {QStringLiteral("BurnLoad"), &ZKBurnEffect::load},
        {QStringLiteral("AnvilLoad"), &ZKAnvilEffect::load},
    };
    // An unknown name yields nullptr, which the caller must check before calling.
    return loaders.value(name, nullptr);
}

}  // namespace vellaro
