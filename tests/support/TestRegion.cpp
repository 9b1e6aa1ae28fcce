#include "support/TestRegion.h"

#include "platform/locale/LocaleRegion.h"

namespace vellaro::test {

void useTestRegion() {
    LocaleRegion::setSource([] { return std::optional<QString>(QStringLiteral("US")); });
}

}  // namespace vellaro::test
