#pragma once

#include <memory>

namespace vellaro {

class AudioPlayer;
class ResourceBundle;

// Keeps the program busy playing while an alarm is armed: "silentMusic.mp3" in an endless
// loop. Each arming starts a new loop in place of the previous one.
class SlientMusicManager {
public:
    static inline const char* const kResourceName = "silentMusic.mp3";

    static SlientMusicManager& shared();
    explicit SlientMusicManager(const ResourceBundle& bundle);
    ~SlientMusicManager();
    SlientMusicManager(const SlientMusicManager&) = delete;
    SlientMusicManager& operator=(const SlientMusicManager&) = delete;

    // Without the resource nothing changes.
    void playSilentMusic();
    // The player of the current loop, none before the first arming.
    AudioPlayer* player() const { return player_.get(); }

private:
    const ResourceBundle& bundle_;
    std::unique_ptr<AudioPlayer> player_;
};

}  // namespace vellaro
