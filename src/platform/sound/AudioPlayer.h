#pragma once

#include <QString>

#include <chrono>
#include <memory>

namespace vellaro {

// Plays a local sound file (any format GStreamer decodes), optionally looping without a gap.
// The file is decoded once (see loadSound) and played from memory; a file not decoded before
// is decoded on a worker thread, and what is asked for meanwhile happens once it is done.
// The audio goes to $VELLARO_AUDIO_SINK when set (a GStreamer bin description such as
// "fakesink sync=true"), else to the default sound server. A player that stays paused or
// stopped gives its sound-server stream back after a while and opens it again on the next
// play().
class AudioPlayer {
public:
    // None, with the reason in error, when the file cannot be read or (if it was decoded
    // before) decoded. The sound server shows the stream under streamName (the file's name
    // when empty).
    static std::unique_ptr<AudioPlayer> create(const QString& path, QString* error,
                                               const QString& streamName = QString());
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // How many times the sound repeats after the first pass; -1 repeats endlessly.
    int numberOfLoops() const;
    void setNumberOfLoops(int loops);
    // Opens the output so that play() starts at once.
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
    // Seconds the sound lasts (0 while it is being decoded).
    double duration() const;
    // Passes completed since the last play() (for tests and diagnostics).
    int completedPasses() const;

    // How long the output stays open while nothing plays (10 s unless changed).
    void setIdleRelease(std::chrono::milliseconds delay);
    // Whether the output (the sound-server stream) is open.
    bool holdsOutput() const;

    QString path() const;

private:
    struct State;
    explicit AudioPlayer(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace vellaro
