#include "playback/AudioSessionResponder.h"

#include "platform/log/Console.h"
#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

namespace vellaro {

namespace {

// The Part's notices carry unsigned numbers; anything else is not ours to read.
std::optional<quint64> unsignedValue(const QVariantMap& info, const QString& key) {
    const QVariant value = info.value(key);
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::UInt) {
        return value.toULongLong();
    }
    return std::nullopt;
}

}  // namespace

// The player being served; cleared on detach so blocks already queued do nothing.
struct AudioSessionResponder::Target {
    QMutex mutex;
    InterruptiblePlayer* player = nullptr;

    InterruptiblePlayer* get() {
        QMutexLocker lock(&mutex);
        return player;
    }
};

AudioSessionResponder::AudioSessionResponder(AudioSession& session, Clock& clock)
    : session_(session), clock_(clock), target_(std::make_shared<Target>()) {}

AudioSessionResponder::~AudioSessionResponder() {
    detach();
}

void AudioSessionResponder::attach(InterruptiblePlayer& player) {
    detach();
    {
        QMutexLocker lock(&target_->mutex);
        target_->player = &player;
    }
    configureSession();
    interruptions_ = QObject::connect(
        &session_, &AudioSession::interruptionNotification, &session_,
        [this](const AudioSessionNotification& n) { handleInterruption(n); }, Qt::DirectConnection);
    routeChanges_ = QObject::connect(
        &session_, &AudioSession::routeChangeNotification, &session_,
        [this](const AudioSessionNotification& n) { handleRouteChange(n); }, Qt::DirectConnection);
    refreshHeadphonesState(session_.currentRoute().outputs);
}

void AudioSessionResponder::detach() {
    QObject::disconnect(interruptions_);
    QObject::disconnect(routeChanges_);
    QMutexLocker lock(&target_->mutex);
    target_->player = nullptr;
}

void AudioSessionResponder::configureSession() {
    QString error;
    if (!session_.setCategory(AudioSessionCategory::playAndRecord, AudioSessionMode::standard,
                              AudioSessionCategoryOptions::allowBluetooth |
                                  AudioSessionCategoryOptions::defaultToSpeaker,
                              &error)) {
        Console::log(error);
        return;
    }
    if (!session_.setActive(true, 0, &error)) {
        Console::log(error);
    }
}

void AudioSessionResponder::onMain(void (InterruptiblePlayer::*action)()) {
    std::shared_ptr<Target> target = target_;
    clock_.postToMain([target, action] {
        if (InterruptiblePlayer* player = target->get()) {
            (player->*action)();
        }
    });
}

void AudioSessionResponder::handleInterruption(const AudioSessionNotification& notification) {
    if (!notification.userInfo) {
        return;
    }
    const auto type = unsignedValue(*notification.userInfo, AudioSessionInterruptionTypeKey);
    if (!type) {
        return;
    }
    if (*type == static_cast<quint64>(AudioSessionInterruptionType::began)) {
        onMain(&InterruptiblePlayer::pause);
    } else if (*type == static_cast<quint64>(AudioSessionInterruptionType::ended)) {
        const auto options =
            unsignedValue(*notification.userInfo, AudioSessionInterruptionOptionKey);
        if (!options) {
            return;
        }
        onMain((*options & AudioSessionInterruptionOptions::shouldResume)
                   ? &InterruptiblePlayer::play
                   : &InterruptiblePlayer::pause);
    }
}

void AudioSessionResponder::handleRouteChange(const AudioSessionNotification& notification) {
    if (!notification.userInfo) {
        return;
    }
    const auto reason = unsignedValue(*notification.userInfo, AudioSessionRouteChangeReasonKey);
    if (!reason) {
        return;
    }
    if (*reason == static_cast<quint64>(AudioSessionRouteChangeReason::newDeviceAvailable)) {
        refreshHeadphonesState(session_.currentRoute().outputs);
    } else if (*reason ==
               static_cast<quint64>(AudioSessionRouteChangeReason::oldDeviceUnavailable)) {
        const QVariant previous =
            notification.userInfo->value(AudioSessionRouteChangePreviousRouteKey);
        if (previous.metaType() != QMetaType::fromType<AudioSessionRouteDescription>()) {
            return;
        }
        refreshHeadphonesState(previous.value<AudioSessionRouteDescription>().outputs);
        std::shared_ptr<Target> target = target_;
        clock_.postToMain([target] {
            InterruptiblePlayer* player = target->get();
            if (player && !player->headphonesConnected()) {
                player->pause();
            }
        });
    }
}

void AudioSessionResponder::refreshHeadphonesState(
    const QList<AudioSessionPortDescription>& outputs) {
    bool headphones = false;
    for (const auto& port : outputs) {
        if (port.portType == AudioSessionPortType::headphones) {
            headphones = true;
        }
    }
    // The flag belongs to the player, which lives on the main thread: notices delivered on
    // another thread set it through the main queue, ahead of any block they queue after.
    std::shared_ptr<Target> target = target_;
    auto apply = [target, headphones] {
        if (InterruptiblePlayer* player = target->get()) {
            player->headphonesConnected() = headphones;
        }
    };
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        apply();
    } else {
        clock_.postToMain(apply);
    }
}

}  // namespace vellaro
