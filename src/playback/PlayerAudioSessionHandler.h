#pragma once

#include "playback/AudioSessionResponder.h"
#include "playback/PlayerAudioSession.h"

#include <memory>

namespace vellaro {

// The player's audio session: answers interruptions and route changes with the player's play
// and pause and keeps its headphones flag.
class PlayerAudioSessionHandler final : public PlayerAudioSession {
public:
    PlayerAudioSessionHandler(AudioSession& session, Clock& clock);
    ~PlayerAudioSessionHandler() override;

    void attach(Player& player) override;
    void detach(Player& player) override;

    AudioSessionResponder& responder() { return responder_; }

private:
    class Target;

    AudioSessionResponder responder_;
    std::unique_ptr<Target> target_;
};

}  // namespace vellaro
