#pragma once

#include "platform/audiosession/AudioSessionRouteDescription.h"

#include <QString>

#include <optional>

namespace vellaro {

// Why the route changed.
enum class AudioSessionRouteChangeReason : quint64 {
    unknown = 0,
    newDeviceAvailable = 1,
    oldDeviceUnavailable = 2,
    categoryChange = 3,
    override = 4,
    wakeFromSleep = 6,
    noSuitableRouteForCategory = 7,
    routeConfigurationChange = 8,
};

// What tells the audio session about the sound system: the sound server, or a test.
class AudioSessionSource {
public:
    // Receives the source's reports, on whatever thread the source runs.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void sourceInterruptionBegan() = 0;
        virtual void sourceInterruptionEnded(bool shouldResume) = 0;
        // The route changed for the reason given.
        virtual void sourceRouteChanged(AudioSessionRouteChangeReason reason,
                                        const AudioSessionRouteDescription& route) = 0;
        // The route as first learned, or re-read without a change worth announcing.
        virtual void sourceRouteUpdated(const AudioSessionRouteDescription& route) = 0;
    };

    virtual ~AudioSessionSource() = default;

    // Starts reporting to the sink; the first route arrives through sourceRouteUpdated.
    virtual void start(Sink* sink) = 0;
    // Stops reporting; no call reaches the sink after this returns.
    virtual void stop() = 0;
    // An error text when the sound system refuses the configuration.
    virtual std::optional<QString> configure(quint64 category, quint64 mode, quint64 options) {
        Q_UNUSED(category);
        Q_UNUSED(mode);
        Q_UNUSED(options);
        return std::nullopt;
    }
    virtual std::optional<QString> activate(bool active, quint64 options) {
        Q_UNUSED(active);
        Q_UNUSED(options);
        return std::nullopt;
    }
};

}  // namespace vellaro
