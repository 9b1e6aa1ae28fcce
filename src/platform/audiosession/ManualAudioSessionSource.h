#pragma once

#include "platform/audiosession/AudioSessionSource.h"

#include <QMutex>

#include <optional>

namespace vellaro {

// A source that reports only what it is told: tests play the sound system with it.
class ManualAudioSessionSource final : public AudioSessionSource {
public:
    void start(Sink* sink) override;
    void stop() override;
    std::optional<QString> configure(quint64 category, quint64 mode, quint64 options) override;
    std::optional<QString> activate(bool active, quint64 options) override;

    // Makes the next configuration or activation fail with the text (none accepts again).
    void refuseConfiguration(std::optional<QString> error) { configureError_ = std::move(error); }
    void refuseActivation(std::optional<QString> error) { activateError_ = std::move(error); }
    int configureCalls() const { return configureCalls_; }
    int activateCalls() const { return activateCalls_; }

    void beginInterruption();
    void endInterruption(bool shouldResume);
    void changeRoute(AudioSessionRouteChangeReason reason,
                     const AudioSessionRouteDescription& route);
    void setRoute(const AudioSessionRouteDescription& route);

private:
    Sink* sink() const;

    mutable QMutex mutex_;
    Sink* sink_ = nullptr;
    std::optional<QString> configureError_;
    std::optional<QString> activateError_;
    int configureCalls_ = 0;
    int activateCalls_ = 0;
};

}  // namespace vellaro
