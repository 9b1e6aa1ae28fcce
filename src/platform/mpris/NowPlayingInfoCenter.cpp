#include "platform/mpris/NowPlayingInfoCenter.h"

#include "platform/mpris/MprisService.h"
#include "platform/time/Clock.h"

#include <QMutexLocker>
#include <QPointer>

#include <algorithm>

namespace vellaro {

NowPlayingInfoCenter::NowPlayingInfoCenter(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock) {}

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter() {
    static NowPlayingInfoCenter* center = [] {
        auto* made = new NowPlayingInfoCenter(Clock::shared());
        // The entry reaches the desktop's media controls through MPRIS.
        Clock::shared().postToMain([] { MprisService::shared().start(); });
        return made;
    }();
    return *center;
}

void NowPlayingInfoCenter::notify(void (NowPlayingInfoCenter::*signal)()) {
    QPointer<NowPlayingInfoCenter> self(this);
    clock_.postToMain([self, signal] {
        if (self) {
            (self.data()->*signal)();
        }
    });
}

void NowPlayingInfoCenter::setNowPlayingInfo(std::optional<NowPlayingInfo> info) {
    {
        QMutexLocker lock(&mutex_);
        info_ = std::move(info);
    }
    notify(&NowPlayingInfoCenter::nowPlayingInfoChanged);
}

std::optional<NowPlayingInfo> NowPlayingInfoCenter::nowPlayingInfo() const {
    QMutexLocker lock(&mutex_);
    return info_;
}

void NowPlayingInfoCenter::setPlaybackState(NowPlayingPlaybackState state) {
    {
        QMutexLocker lock(&mutex_);
        if (state_ == state) {
            return;
        }
        state_ = state;
    }
    notify(&NowPlayingInfoCenter::playbackStateChanged);
}

NowPlayingPlaybackState NowPlayingInfoCenter::playbackState() const {
    QMutexLocker lock(&mutex_);
    return state_;
}

void NowPlayingInfoCenter::setVolume(double volume) {
    volume = std::clamp(volume, 0.0, 1.0);
    {
        QMutexLocker lock(&mutex_);
        if (volume_ == volume) {
            return;
        }
        volume_ = volume;
    }
    notify(&NowPlayingInfoCenter::volumeChanged);
}

double NowPlayingInfoCenter::volume() const {
    QMutexLocker lock(&mutex_);
    return volume_;
}

}  // namespace vellaro
