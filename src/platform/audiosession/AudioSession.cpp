/*
 * Keeps the session's recorded configuration, active flag, interruption flag and route under one
 * mutex, and turns the source's reports into notifications. The source is started in the
 * constructor and stopped in the destructor, so it reports only while the session exists. The
 * setters ask the source first and record only what it accepts. Reports may arrive on the source's
 * thread, so state is touched only under the lock, and the signals are emitted after the lock is
 * released.
 */
#include "platform/audiosession/AudioSession.h"

#include "platform/audiosession/PulseAudioSessionSource.h"

#include <QMutexLocker>

#include <atomic>

namespace vellaro {

namespace {

// Written by setShared. Null means shared() falls back to its built-in session.
std::atomic<AudioSession*> installedSession{nullptr};

// Every number in the user info is stored as quint64, whatever enum it comes from.
QVariant number(quint64 value) {
    return QVariant::fromValue<quint64>(value);
}

}  // namespace

AudioSession::AudioSession(std::unique_ptr<AudioSessionSource> source, QObject* parent)
    : QObject(parent), source_(std::move(source)) {
    // Registered so notifications and routes can travel through queued connections and QVariant.
    qRegisterMetaType<AudioSessionNotification>();
    qRegisterMetaType<AudioSessionRouteDescription>();
    // A null source leaves a session that accepts every configuration and only changes route when
    // told through its sink methods.
    if (source_) {
        source_->start(this);
    }
}

AudioSession::~AudioSession() {
    if (source_) {
        source_->stop();
    }
}

AudioSession& AudioSession::shared() {
    if (AudioSession* session = installedSession.load()) {
        return *session;
    }
    // Built on the first shared() call made without an installed session, with the sound-server
    // source's defaults. As a function-local static, it is made once and destroyed at exit.
    static AudioSession session(std::make_unique<PulseAudioSessionSource>());
    return session;
}

void AudioSession::setShared(AudioSession* session) {
    installedSession.store(session);
}

bool AudioSession::setCategory(AudioSessionCategory category, AudioSessionMode mode,
                               quint64 options, QString* error) {
    // The source is asked before anything is recorded, so a refusal leaves category, mode and
    // options as they were.
    if (source_) {
        if (auto refused = source_->configure(static_cast<quint64>(category),
                                              static_cast<quint64>(mode), options)) {
            if (error) {
                *error = *refused;
            }
            return false;
        }
    }
    QMutexLocker lock(&mutex_);
    category_ = category;
    mode_ = mode;
    options_ = options;
    return true;
}

bool AudioSession::setActive(bool active, quint64 options, QString* error) {
    if (source_) {
        // As with setCategory, active_ changes only when the source accepts.
        if (auto refused = source_->activate(active, options)) {
            if (error) {
                *error = *refused;
            }
            return false;
        }
    }
    QMutexLocker lock(&mutex_);
    active_ = active;
    return true;
}

AudioSessionCategory AudioSession::category() const {
    QMutexLocker lock(&mutex_);
    return category_;
}

AudioSessionMode AudioSession::mode() const {
    QMutexLocker lock(&mutex_);
    return mode_;
}

quint64 AudioSession::categoryOptions() const {
    QMutexLocker lock(&mutex_);
    return options_;
}

bool AudioSession::isActive() const {
    QMutexLocker lock(&mutex_);
    return active_;
}

AudioSessionRouteDescription AudioSession::currentRoute() const {
    QMutexLocker lock(&mutex_);
    return route_;
}

void AudioSession::soundServerRequestedCork(bool cork) {
    // Uncorking always allows resumption. An uncork with no cork before it is dropped by
    // sourceInterruptionEnded.
    if (cork) {
        sourceInterruptionBegan();
    } else {
        sourceInterruptionEnded(true);
    }
}

void AudioSession::sourceInterruptionBegan() {
    {
        // The flag is set under the lock, but the signal is emitted after the lock is released.
        // Handlers connected directly can then call back into the session without deadlocking on
        // the non-recursive mutex.
        QMutexLocker lock(&mutex_);
        interrupted_ = true;
    }
    QVariantMap info;
    info.insert(AudioSessionInterruptionTypeKey,
                number(static_cast<quint64>(AudioSessionInterruptionType::began)));
    emit interruptionNotification({AudioSessionInterruptionNotification, info});
}

void AudioSession::sourceInterruptionEnded(bool shouldResume) {
    {
        // An end without a beginning is no interruption of ours.
        QMutexLocker lock(&mutex_);
        if (!interrupted_) {
            return;
        }
        interrupted_ = false;
    }
    QVariantMap info;
    info.insert(AudioSessionInterruptionTypeKey,
                number(static_cast<quint64>(AudioSessionInterruptionType::ended)));
    // The option value is shouldResume's bit or 0.
    info.insert(AudioSessionInterruptionOptionKey,
                number(shouldResume ? AudioSessionInterruptionOptions::shouldResume : 0));
    emit interruptionNotification({AudioSessionInterruptionNotification, info});
}

void AudioSession::sourceRouteChanged(AudioSessionRouteChangeReason reason,
                                      const AudioSessionRouteDescription& route) {
    AudioSessionRouteDescription previous;
    {
        QMutexLocker lock(&mutex_);
        // The old route is swapped out under the lock and sent with the notice, so listeners can
        // compare it with currentRoute().
        previous = route_;
        route_ = route;
    }
    QVariantMap info;
    info.insert(AudioSessionRouteChangeReasonKey, number(static_cast<quint64>(reason)));
    info.insert(AudioSessionRouteChangePreviousRouteKey, QVariant::fromValue(previous));
    emit routeChangeNotification({AudioSessionRouteChangeNotification, info});
}

// Stored silently, without a notification.
void AudioSession::sourceRouteUpdated(const AudioSessionRouteDescription& route) {
    QMutexLocker lock(&mutex_);
    route_ = route;
}

}  // namespace vellaro
