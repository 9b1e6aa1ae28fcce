#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vellaro {

// The region of the user's locale as a two-letter code ("DE"); none when the locale names
// no region (the "C" locale, for example).
class LocaleRegion {
public:
    using Source = std::function<std::optional<QString>()>;

    static std::optional<QString> countryCode();
    // Replaces the system locale as the source of the region; an empty source restores it.
    static void setSource(Source source);
};

}  // namespace vellaro
