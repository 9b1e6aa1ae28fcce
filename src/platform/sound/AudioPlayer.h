#pragma once

#include <QString>

#include <memory>

namespace vellaro {

// Plays a local sound file (any format GStreamer decodes), optionally looping. The audio goes
// to $VELLARO_AUDIO_SINK when set (a GStreamer bin description such as "fakesink sync=true"),
// else to the default sound server.
class AudioPlayer {
public:
    // None, with the reason in error, when the file cannot be read. The sound server shows the
    // stream under streamName (the file's name when empty), whatever the file's tags say.
    static std::unique_ptr<AudioPlayer> create(const QString& path, QString* error,
                                               const QString& streamName = QString());
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // How many times the sound repeats after the first pass; -1 repeats endlessly.
    int numberOfLoops() const;
    void setNumberOfLoops(int loops);
    // Readies the decoder so that play() starts at once.
    bool prepareToPlay();
    void play();
    // Keeps the position; the next play() resumes there.
    void pause();
    // Back to the start, not playing.
    void stop();
    bool isPlaying() const;
    float volume() const;
    void setVolume(float volume);
    // Seconds into the sound.
    double currentTime() const;
    // Passes completed so far (for tests and diagnostics).
    int completedPasses() const;

    QString path() const;

private:
    struct State;
    explicit AudioPlayer(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace vellaro
