#pragma once

#include "catalogue/CoreDataShared.h"
#include "platform/bundle/ResourceBundle.h"
#include "platform/widgets/WidgetCenter.h"
#include "support/TestEnvironment.h"

namespace vellaro::test {

// Counts the widget reloads.
class CountingWidgets : public WidgetCenter {
public:
    void reloadAllTimelines() override { ++reloads; }
    int reloads = 0;
};

// A store in a temporary folder with the program's own model, installed as the shared one
// while alive.
struct ScopedStore {
    ScopedStore()
        : store(SharedContainer(home.path(), QStringLiteral("vellaro-shared")), resources, widgets,
                [](const StoreError&) {}) {
        CoreDataShared::setShared(&store);
    }
    ~ScopedStore() { CoreDataShared::setShared(nullptr); }

    TempFolder home;
    ResourceBundle resources{QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR)};
    CountingWidgets widgets;
    CoreDataShared store;
};

}  // namespace vellaro::test
