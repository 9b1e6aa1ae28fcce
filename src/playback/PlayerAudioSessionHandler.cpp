#include "playback/PlayerAudioSessionHandler.h"

#include "playback/Player.h"

namespace vellaro {

class PlayerAudioSessionHandler::Target final : public InterruptiblePlayer {
public:
    explicit Target(Player& player) : player_(player) {}
    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    bool& headphonesConnected() override { return player_.headphonesConnected; }
    Player& player() const { return player_; }

private:
    Player& player_;
};

PlayerAudioSessionHandler::PlayerAudioSessionHandler(AudioSession& session, Clock& clock)
    : responder_(session, clock) {}

PlayerAudioSessionHandler::~PlayerAudioSessionHandler() {
    responder_.detach();
}

void PlayerAudioSessionHandler::attach(Player& player) {
    responder_.detach();
    target_ = std::make_unique<Target>(player);
    responder_.attach(*target_);
}

void PlayerAudioSessionHandler::detach(Player& player) {
    if (target_ && &target_->player() == &player) {
        responder_.detach();
        target_.reset();
    }
}

}  // namespace vellaro
