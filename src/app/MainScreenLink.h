#pragma once

#include "catalogue/CurrentRadioType.h"
#include "catalogue/RadioObject.h"

namespace vellaro {

// What the application delegate uses of a main screen.
class MainScreenLink {
public:
    virtual ~MainScreenLink() = default;

    virtual RadioObjectPtr currentRadioPlaying() const = 0;
    virtual bool playingVCIsShowing() const = 0;
    virtual void setCurrentModeType(CurrentRadioType band) = 0;
    virtual void reloadStationList() = 0;
    virtual void tuneNextStation() = 0;
    virtual void tunePreviousStation() = 0;
    virtual void updatePlayPauseButton(bool isPlaying) = 0;
    // Starts the tuned station, as the screen's play button does before anything has played.
    virtual void playCurrentRadio() = 0;
};

enum class MainScreenKind { phone, tablet };

}  // namespace vellaro
