#include "app/TunerMainScreenLink.h"

#include "app/DABDetailViewController.h"
#include "app/settings/SettingViewController.h"
#include "tuner/RadioMainViewController.h"
#include "tuner/RadioMainViewController_iPad.h"

namespace vellaro {

RadioObjectPtr TunerMainScreenLink::currentRadioPlaying() const {
    return screen_.currentRadioPlaying;
}

bool TunerMainScreenLink::playingVCIsShowing() const {
    return screen_.playingVCIsShowing;
}

void TunerMainScreenLink::setCurrentModeType(CurrentRadioType band) {
    screen_.currentModeType = band;
}

void TunerMainScreenLink::reloadStationList() {
    screen_.reloadStationList();
}

void TunerMainScreenLink::tuneNextStation() {
    screen_.tuneNextStation();
}

void TunerMainScreenLink::tunePreviousStation() {
    screen_.tunePreviousStation();
}

void TunerMainScreenLink::updatePlayPauseButton(bool isPlaying) {
    screen_.updatePlayPauseButton(isPlaying);
}

void TunerMainScreenLink::playCurrentRadio() {
    screen_.playCurrentRadio();
}

void MainScreens::installScreenFactories() {
    RadioMainViewControllerBase::setSettingScreenFactory(
        [](SettingDelegate& delegate) -> ViewController* {
            auto* settings = new SettingViewController;
            settings->delegate = &delegate;
            return settings;
        });
    RadioMainViewControllerBase::setDabInfoScreenFactory(
        []() -> ViewController* { return new DABDetailViewController; });
}

RadioMainViewControllerBase& MainScreens::shared(MainScreenKind kind) {
    // The main screens open the settings screen and the DAB+ page of the shell.
    static const bool factoriesReady = [] {
        installScreenFactories();
        return true;
    }();
    Q_UNUSED(factoriesReady);
    if (kind == MainScreenKind::tablet) {
        return RadioMainViewController_iPad::shared();
    }
    return RadioMainViewController::shared();
}

MainScreenLink* MainScreens::link(MainScreenKind kind) {
    static TunerMainScreenLink* phone = nullptr;
    static TunerMainScreenLink* tablet = nullptr;
    TunerMainScreenLink*& made = kind == MainScreenKind::tablet ? tablet : phone;
    if (made == nullptr) {
        made = new TunerMainScreenLink(shared(kind));
    }
    return made;
}

}  // namespace vellaro
