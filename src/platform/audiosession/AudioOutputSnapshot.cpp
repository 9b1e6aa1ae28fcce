/*
 * Turns one reading of the sound server's outputs into a route, and compares two readings to
 * classify a route change. route() describes only the default sink. changeBetween checks in order
 * for a lost default sink, a changed active port, a new sink, a newly available port, and then a
 * different default sink.
 */
#include "platform/audiosession/AudioOutputSnapshot.h"

namespace vellaro {

AudioSessionRouteDescription AudioOutputSnapshot::route() const {
    AudioSessionRouteDescription route;
    const auto sink = sinks.constFind(defaultSink);
    // A default sink that is unnamed or not among the sinks gives a route with no outputs.
    if (sink == sinks.constEnd()) {
        return route;
    }
    AudioSessionPortDescription output;
    const auto port = sink->ports.constFind(sink->activePort);
    if (port != sink->ports.constEnd()) {
        output.portType = port->type;
        output.portName = port->description.isEmpty() ? sink->description : port->description;
        // The uid joins the sink and port names, so sink "out" with port "jack" gives "out/jack".
        // A port without a description falls back to the sink's description.
        output.uid = defaultSink + QLatin1Char('/') + sink->activePort;
    } else {
        // A sink whose active port is not among its ports stands for itself, with the sink name
        // alone as uid.
        output.portName = sink->description;
        output.uid = defaultSink;
    }
    route.outputs.append(output);
    return route;
}

std::optional<AudioSessionRouteChangeReason> AudioOutputSnapshot::changeBetween(
    const AudioOutputSnapshot& before, const AudioOutputSnapshot& after) {
    using Reason = AudioSessionRouteChangeReason;

    const auto oldSink = before.sinks.constFind(before.defaultSink);
    const bool hadRoute = oldSink != before.sinks.constEnd();
    // The old default sink vanished from the sinks entirely, which outranks every other
    // difference.
    if (hadRoute && !after.sinks.contains(before.defaultSink)) {
        return Reason::oldDeviceUnavailable;
    }

    bool newSink = false;
    for (auto it = after.sinks.constBegin(); it != after.sinks.constEnd(); ++it) {
        if (!before.sinks.contains(it.key())) {
            newSink = true;
        }
    }

    // Same default sink as before: its ports are compared first, and a new sink elsewhere counts
    // only when the active port stayed the same.
    if (hadRoute && after.defaultSink == before.defaultSink) {
        const Sink& was = *oldSink;
        const Sink& now = after.sinks[after.defaultSink];
        if (now.activePort != was.activePort) {
            const auto oldPort = was.ports.constFind(was.activePort);
            const auto oldPortNow = now.ports.constFind(was.activePort);
            // Moving off headphones counts as losing a device even when the old port is still
            // plugged in. An active port missing from the new reading reads as not headphones
            // through value()'s default Port.
            const bool leftHeadphones =
                oldPort != was.ports.constEnd() &&
                oldPort->type == AudioSessionPortType::headphones &&
                now.ports.value(now.activePort).type != AudioSessionPortType::headphones;
            const bool oldPortGone = oldPort != was.ports.constEnd() &&
                                     (oldPortNow == now.ports.constEnd() || !oldPortNow->available);
            if (leftHeadphones || oldPortGone) {
                return Reason::oldDeviceUnavailable;
            }
            // Any other switch of active port, such as from speakers to headphones, is a new
            // device.
            return Reason::newDeviceAvailable;
        }
        if (newSink) {
            return Reason::newDeviceAvailable;
        }
        // A port that was absent or unplugged before and is now available is a new device, even
        // when it is not the active one.
        for (auto it = now.ports.constBegin(); it != now.ports.constEnd(); ++it) {
            const auto was_port = was.ports.constFind(it.key());
            const bool wasAvailable = was_port != was.ports.constEnd() && was_port->available;
            if (it->available && !wasAvailable) {
                return Reason::newDeviceAvailable;
            }
        }
        return std::nullopt;
    }

    // Reached with no old route or with another default sink: a sink never seen before is reported
    // as a new device ahead of the default switching.
    if (newSink) {
        return Reason::newDeviceAvailable;
    }
    if (after.defaultSink != before.defaultSink) {
        return Reason::override;
    }
    return std::nullopt;
}

}  // namespace vellaro
