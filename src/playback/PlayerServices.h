#pragma once

namespace vellaro {

class Player;

// The application's services of the shared player: its audio session, its stream titles and
// cover art, and its now-playing entry over MPRIS.
class PlayerServices {
public:
    static void install(Player& player);
};

}  // namespace vellaro
