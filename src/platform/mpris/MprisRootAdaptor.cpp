#include "platform/mpris/MprisRootAdaptor.h"

#include "platform/mpris/MprisService.h"

namespace vellaro {

MprisRootAdaptor::MprisRootAdaptor(QObject* object, MprisService& service)
    : QDBusAbstractAdaptor(object), service_(service) {}

void MprisRootAdaptor::Raise() {
    service_.raise();
}

void MprisRootAdaptor::Quit() {
    service_.quit();
}

}  // namespace vellaro
