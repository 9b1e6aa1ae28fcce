#pragma once

#include "platform/audiosession/AudioOutputSnapshot.h"
#include "platform/audiosession/AudioSessionSource.h"

#include <QString>

#include <chrono>

struct pa_context;
struct pa_time_event;
struct pa_threaded_mainloop;
struct pa_server_info;
struct pa_sink_info;

namespace vellaro {

// Watches the PulseAudio (or PipeWire) server's sinks and ports on a thread of its own and
// reports route changes. Without a server it reports nothing and fails nothing; a server that
// starts later, or restarts, is picked up.
class PulseAudioSessionSource final : public AudioSessionSource {
public:
    // An empty server address uses the user's default server. Without a server, or after it
    // went away, connecting is tried again after the delay, doubled each time up to 30 s.
    explicit PulseAudioSessionSource(
        QString serverAddress = {}, std::chrono::milliseconds retryDelay = std::chrono::seconds(2));
    ~PulseAudioSessionSource() override;

    void start(Sink* sink) override;
    void stop() override;

    // Whether the server is being watched: subscribed to and read at least once since the
    // connection was made (for diagnostics and tests).
    bool isConnected() const;

private:
    static void contextStateChanged(pa_context* context, void* self);
    static void subscribed(pa_context* context, int success, void* self);
    static void subscriptionEvent(pa_context* context, int type, uint32_t index, void* self);
    static void serverInfoRead(pa_context* context, const pa_server_info* info, void* self);
    static void sinkInfoRead(pa_context* context, const pa_sink_info* info, int eol, void* self);

    void connectContext();
    void dropContext();
    void scheduleRetry();
    void refresh();
    void readingFailed();
    void finishReading();

    QString serverAddress_;
    std::chrono::milliseconds retryDelay_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    // Below: owned by the loop's thread (or guarded by the loop's lock).
    Sink* sink_ = nullptr;
    bool connected_ = false;
    bool stopping_ = false;
    pa_time_event* retry_ = nullptr;
    std::chrono::milliseconds nextRetry_{0};
    bool haveSnapshot_ = false;
    bool reading_ = false;
    bool readAgain_ = false;
    AudioOutputSnapshot current_;
    AudioOutputSnapshot next_;
};

}  // namespace vellaro
