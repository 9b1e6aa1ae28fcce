#pragma once

#include "catalogue/RadioObject.h"

namespace vellaro {

class Player;

// Publishes what a player is playing (station, connection line, artwork) to the system's
// media controls.
class PlayerNowPlaying {
public:
    virtual ~PlayerNowPlaying() = default;
    // The entry for the player's current station, or the not-found entry without one.
    virtual void updateForStation(Player& player) = 0;
    // The entry for a station with a line chosen by the player's connection state.
    virtual void updateForState(Player& player, const RadioObjectPtr& station) = 0;
    // The player's playback state changed (the entry itself stays as it is).
    virtual void playbackStateDidChange(Player&) {}
};

}  // namespace vellaro
