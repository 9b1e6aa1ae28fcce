/*
 * Test source whose reports reach the sink only when a test calls one of its trigger methods;
 * before start or after stop the triggers do nothing. The sink pointer is guarded by a mutex so
 * triggers may run on any thread. Each report is delivered after the lock is released, on the
 * caller's thread.
 */
#include "platform/audiosession/ManualAudioSessionSource.h"

#include <QMutexLocker>

namespace vellaro {

void ManualAudioSessionSource::start(Sink* sink) {
    QMutexLocker lock(&mutex_);
    sink_ = sink;
}

void ManualAudioSessionSource::stop() {
    QMutexLocker lock(&mutex_);
    sink_ = nullptr;
}

std::optional<QString> ManualAudioSessionSource::configure(quint64, quint64, quint64) {
    // Counted whether or not it is refused. The stored error is returned on every call until
    // refuseConfiguration changes it.
    ++configureCalls_;
    return configureError_;
}

std::optional<QString> ManualAudioSessionSource::activate(bool, quint64) {
    // Same as configure: counted each time, and the stored error is returned until
    // refuseActivation replaces it.
    ++activateCalls_;
    return activateError_;
}

ManualAudioSessionSource::Sink* ManualAudioSessionSource::sink() const {
    QMutexLocker lock(&mutex_);
    return sink_;
}

void ManualAudioSessionSource::beginInterruption() {
    if (Sink* s = sink()) {
        s->sourceInterruptionBegan();
    }
}

void ManualAudioSessionSource::endInterruption(bool shouldResume) {
    if (Sink* s = sink()) {
        s->sourceInterruptionEnded(shouldResume);
    }
}

void ManualAudioSessionSource::changeRoute(AudioSessionRouteChangeReason reason,
                                           const AudioSessionRouteDescription& route) {
    if (Sink* s = sink()) {
        s->sourceRouteChanged(reason, route);
    }
}

void ManualAudioSessionSource::setRoute(const AudioSessionRouteDescription& route) {
    if (Sink* s = sink()) {
        s->sourceRouteUpdated(route);
    }
}

}  // namespace vellaro
