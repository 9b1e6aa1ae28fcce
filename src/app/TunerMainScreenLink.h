#pragma once

#include "app/MainScreenLink.h"
#include "tuner/RadioMainViewControllerBase.h"

namespace vellaro {

// The application delegate's view of a tuner main screen.
class TunerMainScreenLink : public MainScreenLink {
public:
    explicit TunerMainScreenLink(RadioMainViewControllerBase& screen) : screen_(screen) {}

    RadioObjectPtr currentRadioPlaying() const override;
    bool playingVCIsShowing() const override;
    void setCurrentModeType(CurrentRadioType band) override;
    void reloadStationList() override;
    void tuneNextStation() override;
    void tunePreviousStation() override;
    void updatePlayPauseButton(bool isPlaying) override;
    void playCurrentRadio() override;

private:
    RadioMainViewControllerBase& screen_;
};

// The program's shared main screens by kind, each made on first use.
class MainScreens {
public:
    static RadioMainViewControllerBase& shared(MainScreenKind kind);
    static MainScreenLink* link(MainScreenKind kind);
    // Gives the main screens the shell's screens they open (settings, the DAB+ page).
    static void installScreenFactories();
};

}  // namespace vellaro
