#pragma once

#include <QString>

namespace vellaro {

// How the settings screen reports the country the user picked.
class SettingDelegate {
public:
    virtual ~SettingDelegate() = default;
    virtual void didChangeCountry(const QString& code) = 0;
};

}  // namespace vellaro
