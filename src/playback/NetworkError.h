#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace vellaro {

// What can go wrong when a network monitor is made or started.
class NetworkError : public std::runtime_error {
public:
    enum class Kind {
        FailedToCreateWithAddress,
        FailedToCreateWithHostname,
        UnableToSetCallback,
        UnableToSetDispatchQueue,
    };

    explicit NetworkError(Kind kind, QByteArray address = {}, QString hostname = {});

    Kind kind() const { return kind_; }
    // The 16-byte IPv4 socket address of FailedToCreateWithAddress.
    const QByteArray& address() const { return address_; }
    // The host name of FailedToCreateWithHostname.
    const QString& hostname() const { return hostname_; }

private:
    Kind kind_;
    QByteArray address_;
    QString hostname_;
};

}  // namespace vellaro
