#pragma once

#include "platform/audiosession/AudioSessionRouteDescription.h"
#include "platform/audiosession/AudioSessionSource.h"

#include <QMap>
#include <QString>

#include <optional>

namespace vellaro {

// The sound server's outputs as read at one moment: its sinks with their ports, and which
// sink is the default one. Comparing two readings tells what kind of route change happened.
struct AudioOutputSnapshot {
    struct Port {
        QString description;
        AudioSessionPortType type = AudioSessionPortType::other;
        bool available = true;  // false only when the server knows nothing is plugged in
        bool operator==(const Port&) const = default;
    };
    struct Sink {
        QString description;
        QString activePort;
        QMap<QString, Port> ports;
        bool operator==(const Sink&) const = default;
    };

    QString defaultSink;
    QMap<QString, Sink> sinks;

    bool operator==(const AudioOutputSnapshot&) const = default;

    // The outputs of the default sink: its active port, or the sink itself without ports.
    AudioSessionRouteDescription route() const;

    // The change from before to after: a device gone from the route (a sink removed, or the
    // active port left a pair of headphones or a port that is no longer plugged in) is
    // oldDeviceUnavailable; a new sink, a new active port or a port newly plugged in is
    // newDeviceAvailable; another default sink is override; anything else is none.
    static std::optional<AudioSessionRouteChangeReason> changeBetween(
        const AudioOutputSnapshot& before, const AudioOutputSnapshot& after);
};

}  // namespace vellaro
