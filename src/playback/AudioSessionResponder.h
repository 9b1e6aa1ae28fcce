#pragma once

#include "platform/audiosession/AudioSession.h"

#include <QList>
#include <QMetaObject>

#include <memory>

namespace vellaro {

class Clock;

// What the audio session acts on: a player that can play and pause and that keeps whether
// wired headphones were on the route last examined.
class InterruptiblePlayer {
public:
    virtual ~InterruptiblePlayer() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool& headphonesConnected() = 0;
};

// Sets up the audio session for playback and answers its interruptions and route changes:
// an interruption pauses, its end resumes when allowed; losing an output device pauses unless
// the route it left had wired headphones. Play and pause always run on the main queue.
class AudioSessionResponder {
public:
    AudioSessionResponder(AudioSession& session, Clock& clock);
    ~AudioSessionResponder();
    AudioSessionResponder(const AudioSessionResponder&) = delete;
    AudioSessionResponder& operator=(const AudioSessionResponder&) = delete;

    // Configures the session (failures are printed), observes its notices for the player and
    // reads the headphones state from the current route.
    void attach(InterruptiblePlayer& player);
    void detach();

    void handleInterruption(const AudioSessionNotification& notification);
    void handleRouteChange(const AudioSessionNotification& notification);
    void refreshHeadphonesState(const QList<AudioSessionPortDescription>& outputs);

private:
    struct Target;

    void configureSession();
    void onMain(void (InterruptiblePlayer::*action)());

    AudioSession& session_;
    Clock& clock_;
    std::shared_ptr<Target> target_;
    QMetaObject::Connection interruptions_;
    QMetaObject::Connection routeChanges_;
};

}  // namespace vellaro
