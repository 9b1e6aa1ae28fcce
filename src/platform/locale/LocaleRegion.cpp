#include "platform/locale/LocaleRegion.h"

#include <QLocale>

namespace vellaro {

namespace {
LocaleRegion::Source& installedSource() {
    static LocaleRegion::Source source;
    return source;
}
}  // namespace

void LocaleRegion::setSource(Source source) {
    installedSource() = std::move(source);
}

std::optional<QString> LocaleRegion::countryCode() {
    if (installedSource()) {
        return installedSource()();
    }
    const QLocale::Territory territory = QLocale::system().territory();
    if (territory == QLocale::AnyTerritory) {
        return std::nullopt;
    }
    const QString code = QLocale::territoryToCode(territory);
    if (code.isEmpty()) {
        return std::nullopt;
    }
    return code;
}

}  // namespace vellaro
