#include "platform/mpris/MprisPlayerAdaptor.h"

#include "platform/mpris/MprisService.h"

namespace vellaro {

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* object, MprisService& service)
    : QDBusAbstractAdaptor(object), service_(service) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return service_.playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return service_.metadata();
}

double MprisPlayerAdaptor::volume() const {
    return service_.volume();
}

void MprisPlayerAdaptor::setVolume(double volume) {
    service_.setVolume(volume);
}

void MprisPlayerAdaptor::Next() {
    service_.command(RemoteControlEvent::nextTrack);
}

void MprisPlayerAdaptor::Previous() {
    service_.command(RemoteControlEvent::previousTrack);
}

void MprisPlayerAdaptor::Pause() {
    service_.command(RemoteControlEvent::pause);
}

void MprisPlayerAdaptor::PlayPause() {
    service_.command(RemoteControlEvent::togglePlayPause);
}

void MprisPlayerAdaptor::Stop() {
    service_.command(RemoteControlEvent::stop);
}

void MprisPlayerAdaptor::Play() {
    service_.command(RemoteControlEvent::play);
}

// A live stream has no position to move to.
void MprisPlayerAdaptor::Seek(qlonglong) {}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath&, qlonglong) {}

void MprisPlayerAdaptor::OpenUri(const QString&) {}

}  // namespace vellaro
