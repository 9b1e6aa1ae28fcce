#include "playback/NetworkError.h"

namespace vellaro {

namespace {
const char* text(NetworkError::Kind kind) {
    switch (kind) {
        case NetworkError::Kind::FailedToCreateWithAddress:
            return "FailedToCreateWithAddress";
        case NetworkError::Kind::FailedToCreateWithHostname:
            return "FailedToCreateWithHostname";
        case NetworkError::Kind::UnableToSetCallback:
            return "UnableToSetCallback";
        case NetworkError::Kind::UnableToSetDispatchQueue:
            return "UnableToSetDispatchQueue";
    }
    return "NetworkError";
}
}  // namespace

NetworkError::NetworkError(Kind kind, QByteArray address, QString hostname)
    : std::runtime_error(text(kind)),
      kind_(kind),
      address_(std::move(address)),
      hostname_(std::move(hostname)) {}

}  // namespace vellaro
