#include "tuner/MainScreenShell.h"

#include <atomic>

namespace vellaro {

namespace {
std::atomic<MainScreenShell*> installedShell{nullptr};
}

MainScreenShell* MainScreenShell::installed() {
    return installedShell.load();
}

void MainScreenShell::install(MainScreenShell* shell) {
    installedShell.store(shell);
}

}  // namespace vellaro
