#include "app/TunerMainScreenLink.h"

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

void TunerMainScreenLink::playCurrentRadio() {
    screen_.playCurrentRadio();
}

RadioMainViewControllerBase& MainScreens::shared(MainScreenKind kind) {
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
