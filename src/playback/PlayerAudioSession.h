#pragma once

namespace vellaro {

class Player;

// The audio set-up of a player: configures the output and reacts to interruptions and route
// changes by calling the player's play and pause on the main thread.
class PlayerAudioSession {
public:
    virtual ~PlayerAudioSession() = default;
    // Configures the session and starts observing it for this player.
    virtual void attach(Player& player) = 0;
    // Stops observing.
    virtual void detach(Player& player) = 0;
};

}  // namespace vellaro
