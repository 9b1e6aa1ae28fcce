#pragma once

namespace vellaro {

// Tells the home-screen widgets to read the shared store again.
class WidgetCenter {
public:
    virtual ~WidgetCenter() = default;

    virtual void reloadAllTimelines() = 0;

    // The application's centre (a DBusWidgetCenter unless a test installs another).
    static WidgetCenter& shared();
    // Installs a centre for the whole process; nullptr restores the default.
    static void setShared(WidgetCenter* center);
};

}  // namespace vellaro
