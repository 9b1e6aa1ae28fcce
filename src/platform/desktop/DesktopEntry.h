#pragma once

namespace vellaro {

// How the desktop knows the program: the desktop entry "vellaro.desktop" and its icon
// "vellaro", which the launcher, the media controls, the notifications and the sound
// server's mixer show.
struct DesktopEntry {
    static constexpr const char* kId = "vellaro";
    static constexpr const char* kName = "Vellaro";
    static constexpr const char* kIconName = "vellaro";
};

}  // namespace vellaro
